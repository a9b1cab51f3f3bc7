// A particle burst: a system from a property-list file, fired for half a second at a point and
// removed from the scene once its last particle has gone.
#include "ExampleRun.h"

int main(int argc, char** argv) {
    return example::run(argc, argv, 1.5, [] {
        auto scene = cw::Scene::create();
        auto burst = cw::ParticleSystem::create("AirGun.plist");
        burst->setPosition(512, 384);
        burst->setDuration(0.5f);
        burst->setAutoRemoveOnFinish(true);
        scene->addChild(burst);
        return scene;
    });
}
