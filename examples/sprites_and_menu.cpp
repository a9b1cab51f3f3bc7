// A scene with sprites and a menu: a background, a picture placed, scaled and tinted, a label, and a
// menu button whose callback runs when a touch lifts on it. Positions are design units (1024 x 768,
// origin bottom left); a node's position is its anchor point (the centre unless set).
#include "ExampleRun.h"

int main(int argc, char** argv) {
    int taps = 0;
    const int code = example::run(
        argc, argv, 1.0,
        [&] {
            auto scene = cw::Scene::create();
            auto background = cw::Sprite::create("Aquarium_View_bg.png");
            background->setPosition(512, 384);
            scene->addChild(background, 0); // z 0: drawn first

            auto pipe = cw::Sprite::create("Aquarium_View_Oxygen_Pipe.png");
            pipe->setPosition(200, 300);
            pipe->setScale(0.5f);
            pipe->setColor({255, 200, 200});
            scene->addChild(pipe, 1);

            auto title = cw::Label::create("Tap the button", "Arial", 40);
            title->setPosition(512, 700);
            scene->addChild(title, 2);

            auto button =
                cw::MenuItemImage::create("P5_Button.png", "P5_Button.png", [&](cw::MenuItem*) { ++taps; });
            button->setPosition(512, 384);
            scene->addChild(cw::Menu::create({button.get()}), 3);
            return scene;
        },
        [](cw::Director& director, int frame) {
            // A finger down on the button and up again a few frames later.
            if (frame == 10) director.touchBegan({512, 384});
            if (frame == 14) director.touchEnded({512, 384});
        });
    std::printf("button tapped %d time(s)\n", taps);
    return code != 0 ? code : (taps == 1 ? 0 : 1);
}
