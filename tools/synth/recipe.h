// Sound recipes: the text the synthesiser turns into a clip. One statement a line; `#` at the
// start of a word begins a comment; numbers use a dot. Times in beats follow `tempo` (with the
// default tempo of 60 a beat is a second, which suits effects).
//
//   tempo 100                 beats per minute (default 60)
//   length 64                 the clip's length in beats (default: until the last sound has died away)
//   loop                      the clip loops: what rings past the end goes on at its start
//   channels 2                1 (default) or 2
//   rate 44100                samples per second (default 44100)
//   gain 0.8                  master gain (default 1); the mix is scaled down only if it would clip
//
//   voice NAME key=value ...  an instrument. Keys:
//     wave=sine|triangle|square|saw|noise     (default sine)
//     attack=S decay=S sustain=LEVEL release=S
//                               the envelope (defaults 0.01, 0.2, 0.7, 0.2): rise over `attack`,
//                               fall towards `sustain` (about 1% left after `decay`), hold while the
//                               note is held, die away over `release` once it ends
//     volume=V (0..1, default 0.5)  pan=P (-1 left .. 1 right, stereo clips only)
//     harmonics=A:B:C...        partial amplitudes of a sine voice (default 1)
//     detune=CENTS              a second oscillator this far off, for a fuller sound
//     vibrato=HZ:SEMITONES  tremolo=HZ:DEPTH  sweep=SEMITONES (pitch glide over each note)
//     lowpass=HZ  highpass=HZ   filters on each note
//     echo=SECONDS:FEEDBACK     repeats of the voice, each FEEDBACK times the last
//
//   notes VOICE BEAT [*N] TOKEN ...
//                             notes one after another from BEAT, the whole line N times. Tokens:
//                             PITCH:BEATS, PITCH+PITCH...:BEATS (a chord), r:BEATS (a rest), each
//                             optionally @VELOCITY (0..1). PITCH is a note name (C4, F#3, Bb5), a
//                             frequency (220hz) or x (a hit without pitch, for noise voices).
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace synth {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct Voice {
    std::string name;
    Wave wave = Wave::Sine;
    double attack = 0.01;
    double decay = 0.2;
    double sustain = 0.7;
    double release = 0.2;
    double volume = 0.5;
    double pan = 0;
    std::vector<double> harmonics{1};
    double detune = 0;                         // cents
    double vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
    double tremoloRate = 0, tremoloDepth = 0;  // Hz, 0..1
    double sweep = 0;                          // semitones over the note
    double lowpass = 0, highpass = 0;          // Hz; 0 is off
    double echoDelay = 0, echoFeedback = 0;    // seconds, 0..1
};

struct Note {
    std::size_t voice = 0;
    double beat = 0;
    double beats = 0;
    double frequency = 0;  // 0: a hit without pitch
    double velocity = 1;
};

struct Recipe {
    int sampleRate = 44100;
    int channels = 1;
    double tempo = 60;
    double length = 0;  // beats; 0: until the last sound has died away
    bool loop = false;
    double gain = 1;
    std::vector<Voice> voices;
    std::vector<Note> notes;

    double secondsPerBeat() const { return 60.0 / tempo; }
};

struct RecipeError {
    std::string file;
    int line = 0;
    std::string message;
    std::string text() const { return file + ":" + std::to_string(line) + ": " + message; }
};

// Parses a recipe; `fileName` only names it in errors.
std::optional<Recipe> parseRecipe(std::string_view text, const std::string& fileName, RecipeError* error);
std::optional<Recipe> loadRecipe(const std::filesystem::path& file, RecipeError* error);

}  // namespace synth
