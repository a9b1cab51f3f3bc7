// The SFML peer of the engine's sprite benchmark: N alpha-blended 32 x 32 sprites of one texture
// bouncing in a 1024 x 768 window (rotated and each tinted its own colour when asked), drawn one
// sf::Sprite at a time and, for reference, as one vertex array; vsync off. Prints the median
// wall-clock milliseconds per frame (clear, updates, drawing and display), and that of an empty frame
// (clear and display only), which every frame pays whatever it draws.
//
//   xvfb-run -s "-screen 0 1024x768x24" cw_sfml_bunnymark [N] [rotate+tint 0|1] [frames]

#include <SFML/Graphics.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

sf::Image disc() {
    sf::Image img;
    img.create(32, 32);
    for (unsigned y = 0; y < 32; ++y)
        for (unsigned x = 0; x < 32; ++x) {
            float d = std::hypot(float(x) - 15.5f, float(y) - 15.5f) / 16.0f;
            auto a = sf::Uint8(std::clamp(1.0f - d, 0.0f, 1.0f) * 255);
            img.setPixel(x, y, sf::Color(255, 200, 80, a));
        }
    return img;
}

// The same tint per sprite as the engine's benchmark.
sf::Color tintOf(int i) {
    return sf::Color(sf::Uint8(128 + i * 37 % 128), sf::Uint8(128 + i * 59 % 128),
                     sf::Uint8(128 + i * 83 % 128));
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
    const bool rotate = argc > 2 && std::atoi(argv[2]) != 0;
    const int frames = argc > 3 ? std::atoi(argv[3]) : 300;
    sf::RenderWindow window(sf::VideoMode(1024, 768), "bunnymark", sf::Style::Titlebar);
    window.setVerticalSyncEnabled(false);
    sf::Texture texture;
    texture.loadFromImage(disc());
    std::srand(42);
    std::vector<sf::Sprite> sprites(static_cast<size_t>(n), sf::Sprite(texture));
    std::vector<sf::Vector2f> velocity(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        sprites[size_t(i)].setOrigin(16, 16);
        if (rotate) sprites[size_t(i)].setColor(tintOf(i));
        sprites[size_t(i)].setPosition(float(std::rand() % 1024), float(std::rand() % 768));
        velocity[size_t(i)] = {float(std::rand() % 7 - 3), float(std::rand() % 7 - 3)};
    }
    auto step = [&](int i, float angle) {
        sf::Sprite& s = sprites[size_t(i)];
        sf::Vector2f p = s.getPosition() + velocity[size_t(i)];
        if (p.x < 0 || p.x > 1024) velocity[size_t(i)].x = -velocity[size_t(i)].x;
        if (p.y < 0 || p.y > 768) velocity[size_t(i)].y = -velocity[size_t(i)].y;
        s.setPosition(p);
        if (rotate) s.setRotation(angle + float(i));
    };
    std::vector<double> perSprite, asArray, empty;
    for (int f = 0; f < frames; ++f) {
        const auto t = std::chrono::steady_clock::now();
        window.clear();
        window.display();
        empty.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count());
        sf::Event ev;
        while (window.pollEvent(ev)) {
        }
    }
    float angle = 0;
    for (int f = 0; f < frames; ++f) {
        const auto t = std::chrono::steady_clock::now();
        angle += 1;
        window.clear();
        for (int i = 0; i < n; ++i) {
            step(i, angle);
            window.draw(sprites[size_t(i)]);
        }
        window.display();
        perSprite.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count());
        sf::Event ev;
        while (window.pollEvent(ev)) {
        }
    }
    sf::VertexArray quads(sf::Quads, size_t(n) * 4);
    for (int f = 0; f < frames; ++f) {
        const auto t = std::chrono::steady_clock::now();
        angle += 1;
        window.clear();
        for (int i = 0; i < n; ++i) {
            step(i, angle);
            const sf::Transform& tr = sprites[size_t(i)].getTransform();
            const sf::Vector2f corners[4] = {{0, 0}, {32, 0}, {32, 32}, {0, 32}};
            for (int k = 0; k < 4; ++k) {
                sf::Vertex& v = quads[size_t(i) * 4 + size_t(k)];
                v.position = tr.transformPoint(corners[k]);
                v.texCoords = corners[k];
                v.color = sprites[size_t(i)].getColor();
            }
        }
        window.draw(quads, sf::RenderStates(&texture));
        window.display();
        asArray.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count());
    }
    std::printf("sfml n=%d rotate_tint=%d: %.3f ms/frame per sprite, %.3f ms/frame as one vertex array, "
                "%.3f ms empty frame\n",
                n, rotate ? 1 : 0, median(perSprite), median(asArray), median(empty));
    return 0;
}
