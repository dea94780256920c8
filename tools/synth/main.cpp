// villa-synth RECIPE OUTPUT.wav
//
// Synthesises one sound recipe (the format is described in recipe.h) into a 16-bit WAV clip.
#include <cstdio>

#include "synth/recipe.h"
#include "synth/render.h"
#include "synth/wav_writer.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: villa-synth RECIPE OUTPUT.wav\n", stderr);
        return 2;
    }
    synth::RecipeError fault;
    auto recipe = synth::loadRecipe(argv[1], &fault);
    if (!recipe) {
        std::fprintf(stderr, "villa-synth: %s\n", fault.text().c_str());
        return 1;
    }
    std::string error;
    if (!synth::writeFile(argv[2], synth::encodeWav(synth::render(*recipe)), &error)) {
        std::fprintf(stderr, "villa-synth: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
