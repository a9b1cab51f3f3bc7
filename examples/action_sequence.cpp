// Actions: a sprite walks in, waits, grows with an ease, says so from a callback, and spins for ever.
// Durations are seconds; a Sequence runs its parts one after another, a Spawn together, and an ease
// reshapes the timing of the action it wraps.
#include "ExampleRun.h"

int main(int argc, char** argv) {
    bool arrived = false;
    const int code = example::run(argc, argv, 3.0, [&] {
        auto scene = cw::Scene::create();
        auto packet = cw::Sprite::create("Ph3_CakeButton.png");
        packet->setPosition(-100, 384);
        scene->addChild(packet);
        packet->runAction(cw::Sequence::create(cw::MoveTo::create(1.0f, {512, 384}),
                                               cw::DelayTime::create(0.5f),
                                               cw::EaseBackOut::create(cw::ScaleTo::create(0.5f, 1.5f)),
                                               cw::CallFunc::create([&] { arrived = true; })));
        auto spin = cw::RepeatForever::create(cw::RotateBy::create(1.0f, 360));
        spin->setTag(7); // tags find an action again: packet->stopActionByTag(7)
        packet->runAction(spin);
        return scene;
    });
    std::printf("the packet %s\n", arrived ? "arrived and grew" : "did not arrive");
    return code != 0 ? code : (arrived ? 0 : 1);
}
