// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#include "Scratch.hpp"

#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Image.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace support {

namespace {

// The process id keeps test programs that run at once apart, and the counter keeps directories
// apart within one process: process 4242 gets gulvane-test-4242-0, then gulvane-test-4242-1.
fs::path uniqueRoot()
{
    static int made = 0;
    return fs::temp_directory_path() / ("gulvane-test-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
}

} // namespace

// The old working directory is read before the body moves the process into root.
ScratchDir::ScratchDir() : previous(fs::current_path()), root(uniqueRoot())
{
    fs::create_directories(root / "assets");
    fs::current_path(root);
}

ScratchDir::~ScratchDir()
{
    // With an error code these calls report failure without throwing, which in a destructor would
    // end the process.
    std::error_code ignored;
    // Step out first, so the process is not left standing in a deleted directory.
    fs::current_path(previous, ignored);
    fs::remove_all(root, ignored);
}

fs::path ScratchDir::asset(std::string_view name) const
{
    return root / "assets" / name;
}

void ScratchDir::removeAssetsFolder()
{
    fs::remove_all(root / "assets");
}

// Writing a file changes the folder this object stands for, though no member
// changes: the writers are not const.
// NOLINTBEGIN(readability-make-member-function-const)
void ScratchDir::image(const SolidImage& solid)
{
    // Every pixel starts in the one colour; the ground is then repainted column by column, and
    // at() throws if it is wider than groundColumns.
    sf::Image picture(solid.size, solid.colour);
    if (solid.name == std::string_view("ground.png"))
        for (unsigned x = 0; x < solid.size.x; ++x)
            for (unsigned y = 0; y < solid.size.y; ++y)
                picture.setPixel({x, y}, groundColumns.at(x));
    if (!picture.saveToFile(asset(solid.name)))
        throw std::runtime_error(std::string("cannot write ") + solid.name);
}

void ScratchDir::shipped(std::string_view name)
{
    // Without overwrite_existing, copying over a fixture of the same name would throw.
    fs::copy_file(shippedAsset(name), asset(name), fs::copy_options::overwrite_existing);
}

void ScratchDir::chirp(std::string_view name)
{
    constexpr unsigned sampleRate = 22050;
    std::vector<std::int16_t> samples(sampleRate / 2);
    // One wave is 64 samples, 32 high and 32 low, so about 345 Hz at this rate.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(i % 64 < 32 ? 6000 : -6000);
    sf::SoundBuffer buffer;
    if (!buffer.loadFromSamples(samples.data(), samples.size(), 1, sampleRate, {sf::SoundChannel::Mono}) ||
        !buffer.saveToFile(asset(name)))
        throw std::runtime_error("cannot write " + std::string(name));
}

// NOLINTEND(readability-make-member-function-const)

void ScratchDir::fixtureAsset(std::string_view name)
{
    // Any other name is taken for an image, and fixtureImage throws if it knows none.
    if (name == "font.ttf")
        shipped(name);
    else if (name == "jump.wav")
        chirp(name);
    else
        image(fixtureImage(name));
}

void ScratchDir::fixtureAssets(std::initializer_list<std::string_view> leftOut)
{
    // Names compare by their text; one in leftOut that matches no asset has no effect.
    for (const char* name : assetNames)
        if (std::find(leftOut.begin(), leftOut.end(), name) == leftOut.end())
            fixtureAsset(name);
}

void ScratchDir::shippedAssets()
{
    for (const char* name : assetNames)
        shipped(name);
}

} // namespace support
