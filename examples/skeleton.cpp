// A skeleton: a character from a skeleton file and its atlas, an idle animation looping on track 0
// and a one-off queued after a delay on track 1. The node is placed like any other node.
#include "ExampleRun.h"

int main(int argc, char** argv) {
    bool loaded = false;
    const int code = example::run(argc, argv, 2.0, [&] {
        auto scene = cw::Scene::create();
        auto node = cw::SkeletonNode::create("Panda_Front.json", "Panda_Front.atlas", 0.6f);
        node->setPosition(512, 150);
        node->setAnimation(0, "Idle", true);
        node->addAnimation(1, "Idle_EB", false, 0.5f);
        loaded = node->hasData(); // false when the files could not be read (it then draws nothing)
        scene->addChild(node);
        return scene;
    });
    std::printf("skeleton %s\n", loaded ? "played" : "missing");
    return code != 0 ? code : (loaded ? 0 : 1);
}
