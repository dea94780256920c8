/*
 * Turns recipe text into a Recipe, or into an error that names the file and line. parseRecipe cuts
 * the text into lines, strips comments and hands the words of each line to one Parser, which fills
 * the recipe as it goes. Mistakes at any depth are thrown as Failure and caught in parseRecipe,
 * which adds the line number it is keeping. Notes refer to voices already read, so a voice line
 * must come before the notes lines that use it. Checks that depend on several statements wait
 * until the last line has been read.
 */
#include "synth/recipe.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace synth {
namespace {

// Longer clips are a typing mistake, not music.
constexpr double kMaxSeconds = 300;

// Carries only the message, because the helpers that throw it do not know which line they are
// working on.
struct Failure {
    std::string message;
};

// The words are views into `line`, so its text must outlive them. A blank line gives an empty
// list, which parseRecipe skips before statement() reads w[0].
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        // Trailing blanks leave `end` equal to `at`, and no empty word is added for them.
        if (end > at) out.push_back(line.substr(at, end - at));
        at = end;
    }
    return out;
}

// Unlike words(), this keeps empty parts: "5:" gives "5" and "", so number() then refuses the
// missing half instead of it going unnoticed.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    for (;;) {
        std::size_t end = s.find(sep, at);
        out.push_back(s.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) return out;
        at = end + 1;
    }
}

double number(std::string_view s, const std::string& what, double lo, double hi) {
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up, so "5x" fails. from_chars also accepts "inf" and "nan"; a
    // NaN would slip through both range comparisons below, hence the isfinite test.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        throw Failure{what + " must be a number, not \"" + std::string(s) + "\""};
    if (v < lo || v > hi) {
        std::ostringstream range;
        range << what << " must be from " << lo << " to " << hi << ", not " << std::string(s);
        throw Failure{range.str()};
    }
    return v;
}

std::pair<double, double> pairOf(std::string_view s, const std::string& what, double lo1, double hi1, double lo2,
                                 double hi2) {
    // Both halves are reported under the same key name. A third part is refused as well, not
    // ignored.
    auto parts = split(s, ':');
    if (parts.size() != 2) throw Failure{what + " takes two numbers, as in " + what + "=5:0.2"};
    return {number(parts[0], what, lo1, hi1), number(parts[1], what, lo2, hi2)};
}

Wave waveNamed(std::string_view s) {
    if (s == "sine") return Wave::Sine;
    if (s == "triangle") return Wave::Triangle;
    if (s == "square") return Wave::Square;
    if (s == "saw") return Wave::Saw;
    if (s == "noise") return Wave::Noise;
    throw Failure{"unknown wave \"" + std::string(s) + "\" (sine, triangle, square, saw or noise)"};
}

// A key given twice keeps its last value. The ranges also protect the renderer: feedback stops at
// 0.9, so echoes die away and the logarithm in echoTail stays negative. A filter cannot be set to
// 0; it is off when its key is left out.
void setVoiceKey(Voice& v, std::string_view key, std::string_view value) {
    const std::string k(key);
    if (key == "wave") v.wave = waveNamed(value);
    else if (key == "attack") v.attack = number(value, k, 0, 30);
    else if (key == "decay") v.decay = number(value, k, 0, 30);
    else if (key == "sustain") v.sustain = number(value, k, 0, 1);
    else if (key == "release") v.release = number(value, k, 0, 30);
    else if (key == "volume") v.volume = number(value, k, 0, 1);
    else if (key == "pan") v.pan = number(value, k, -1, 1);
    else if (key == "detune") v.detune = number(value, k, -100, 100);
    else if (key == "sweep") v.sweep = number(value, k, -48, 48);
    else if (key == "lowpass") v.lowpass = number(value, k, 20, 20000);
    else if (key == "highpass") v.highpass = number(value, k, 20, 20000);
    else if (key == "vibrato") std::tie(v.vibratoRate, v.vibratoDepth) = pairOf(value, k, 0, 50, 0, 12);
    else if (key == "tremolo") std::tie(v.tremoloRate, v.tremoloDepth) = pairOf(value, k, 0, 100, 0, 1);
    else if (key == "echo") std::tie(v.echoDelay, v.echoFeedback) = pairOf(value, k, 0.01, 2, 0, 0.9);
    else if (key == "harmonics") {
        // The default single partial must go first, or the listed amplitudes would be added after
        // it. For "1:0.5:0.25" the sum is 1.75; it has to be above 0 because the oscillator
        // divides by it.
        v.harmonics.clear();
        double sum = 0;
        for (std::string_view part : split(value, ':')) sum += v.harmonics.emplace_back(number(part, k, 0, 1));
        if (v.harmonics.size() > 16 || sum <= 0) throw Failure{"harmonics takes 1 to 16 amplitudes, not all 0"};
    } else {
        throw Failure{"unknown voice setting \"" + k + "\""};
    }
}

// "C4", "F#3", "Bb5", "220hz", "x" (0: no pitch).
double pitch(std::string_view s) {
    if (s == "x") return 0;
    if (s.size() > 2 && s.substr(s.size() - 2) == "hz")
        return number(s.substr(0, s.size() - 2), "a frequency", 1, 20000);
    // Semitones above C, since octave numbers change at C and not at A; that is why A and B hold
    // the largest values.
    static constexpr int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.size() < 2 || s[0] < 'A' || s[0] > 'G') throw Failure{"\"" + std::string(s) + "\" is not a note"};
    int semitone = steps[s[0] - 'A'];
    std::size_t at = 1;
    // An accidental may cross the octave: Cb4 becomes semitone -1 of octave 4, the same pitch as
    // B3.
    if (s[at] == '#') ++semitone, ++at;
    else if (s[at] == 'b') --semitone, ++at;
    int octave = 0;
    auto [end, ec] = std::from_chars(s.data() + at, s.data() + s.size(), octave);
    if (at == s.size() || ec != std::errc() || end != s.data() + s.size() || octave < 0 || octave > 9)
        throw Failure{"\"" + std::string(s) + "\" is not a note (a name and an octave 0 to 9, as in F#3)"};
    // MIDI numbering, where A4 is 69 and sounds at 440 Hz. F#3 gives 12 * 4 + 6 = 54, 15 semitones
    // below A4, or about 185 Hz.
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A comment starts with a `#` at the start of a word; inside one (F#3) it is a sharp.
std::size_t commentStart(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return i;
    return line.size();
}

// Collects the recipe over many statement() calls, then finish() once. Notes store the index of
// their voice, so voices may only be appended, not reordered or removed.
class Parser {
public:
    Recipe recipe;

    void statement(const std::vector<std::string_view>& w, int line) {
        const std::string_view cmd = w[0];
        // Insists on exactly one operand and returns it, so a forgotten or surplus word is
        // reported under the statement's own name.
        auto one = [&](const char* what) {
            if (w.size() != 2) throw Failure{std::string(cmd) + " takes one " + what};
            return w[1];
        };
        // Lengths start at 0.001 because 0 in the recipe means that no length was given.
        // Whole-number settings drop any fraction after the range check: a rate of 44100.9 becomes
        // 44100.
        if (cmd == "tempo") recipe.tempo = number(one("number"), "tempo", 1, 1000);
        else if (cmd == "length") recipe.length = number(one("number"), "length", 0.001, 100000);
        else if (cmd == "gain") recipe.gain = number(one("number"), "gain", 0.001, 4);
        else if (cmd == "rate") recipe.sampleRate = static_cast<int>(number(one("number"), "rate", 8000, 192000));
        else if (cmd == "channels") recipe.channels = static_cast<int>(number(one("number"), "channels", 1, 2));
        else if (cmd == "loop") {
            if (w.size() != 1) throw Failure{"loop takes nothing"};
            recipe.loop = true;
            loopLine_ = line;
        } else if (cmd == "voice") voice(w);
        else if (cmd == "notes") notes(w);
        else throw Failure{"unknown statement \"" + std::string(cmd) + "\""};
    }

    // Checks that need the whole recipe; the line is where the fault shows.
    void finish(int lastLine, int& line) {
        // `length` may stand before or after `loop`, so this can only be judged at the end; the
        // fault is shown at the remembered `loop` line.
        if (recipe.loop && recipe.length <= 0) {
            line = loopLine_;
            throw Failure{"a loop needs a length"};
        }
        line = lastLine;
        if (recipe.notes.empty()) throw Failure{"the recipe has no notes"};
        // With a tempo of 100 a beat lasts 0.6 seconds, so a length of 600 beats comes to 360
        // seconds and is refused.
        if (recipe.length * recipe.secondsPerBeat() > kMaxSeconds)
            throw Failure{"the clip would be longer than " + std::to_string(static_cast<int>(kMaxSeconds)) +
                          " seconds"};
        // applyEcho looks back by the delay within one turn of the loop, so a longer delay would
        // take its unsigned index below zero.
        for (const Voice& v : recipe.voices)
            if (recipe.loop && v.echoDelay >= recipe.length * recipe.secondsPerBeat())
                throw Failure{"the echo of voice \"" + v.name + "\" is longer than the loop"};
    }

private:
    void voice(const std::vector<std::string_view>& w) {
        if (w.size() < 2) throw Failure{"voice needs a name"};
        for (const Voice& v : recipe.voices)
            if (v.name == w[1]) throw Failure{"voice \"" + std::string(w[1]) + "\" is defined twice"};
        // Built aside and appended only when every setting has been accepted.
        Voice v;
        v.name = std::string(w[1]);
        for (std::size_t i = 2; i < w.size(); ++i) {
            auto eq = w[i].find('=');
            if (eq == std::string_view::npos) throw Failure{"expected key=value, got \"" + std::string(w[i]) + "\""};
            setVoiceKey(v, w[i].substr(0, eq), w[i].substr(eq + 1));
        }
        recipe.voices.push_back(std::move(v));
    }

    void notes(const std::vector<std::string_view>& w) {
        if (w.size() < 4) throw Failure{"notes needs a voice, a starting beat and notes"};
        // One past the last voice stands for "not found".
        std::size_t voice = recipe.voices.size();
        for (std::size_t i = 0; i < recipe.voices.size(); ++i)
            if (recipe.voices[i].name == w[1]) voice = i;
        if (voice == recipe.voices.size()) throw Failure{"unknown voice \"" + std::string(w[1]) + "\""};
        double beat = number(w[2], "the starting beat", 0, 100000);
        std::size_t first = 3;
        int times = 1;
        if (w[3].starts_with('*')) {
            times = static_cast<int>(number(w[3].substr(1), "the repeat count", 1, 1000));
            ++first;
        }
        if (first == w.size()) throw Failure{"notes needs at least one note"};
        // The beat runs on through the repeats. "notes lead 8 *2 C4:1 E4:0.5 r:0.5" lasts two
        // beats a turn, so C4 starts at beats 8 and 10 and E4 at 9 and 11.
        for (int t = 0; t < times; ++t)
            for (std::size_t i = first; i < w.size(); ++i) beat += token(w[i], voice, beat);
    }

    // Adds the notes of one token at `beat`; returns its length in beats.
    double token(std::string_view tok, std::size_t voice, double beat) {
        double velocity = 1;
        if (auto at = tok.find('@'); at != std::string_view::npos) {
            velocity = number(tok.substr(at + 1), "the velocity", 0, 1);
            tok = tok.substr(0, at);
        }
        auto colon = tok.find(':');
        if (colon == std::string_view::npos) throw Failure{"\"" + std::string(tok) + "\" needs a length, as in C4:1"};
        const double beats = number(tok.substr(colon + 1), "a note's length", 0.001, 10000);
        const std::string_view pitches = tok.substr(0, colon);
        // A rest adds no note but still returns its length, which moves the next token along.
        if (pitches == "r") return beats;
        const bool noise = recipe.voices[voice].wave == Wave::Noise;
        for (std::string_view p : split(pitches, '+')) {
            const double f = pitch(p);
            // Frequency 0 would leave a pitched wave standing still. Noise ignores frequency, so
            // its voices take both x and note names.
            if (f == 0 && !noise) throw Failure{"voice \"" + recipe.voices[voice].name + "\" needs a pitch, not x"};
            recipe.notes.push_back(Note{voice, beat, beats, f, velocity});
        }
        return beats;
    }

    int loopLine_ = 0;
};

}  // namespace

std::optional<Recipe> parseRecipe(std::string_view text, const std::string& fileName, RecipeError* error) {
    Parser parser;
    int line = 0;
    try {
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find('\n', at);
            if (end == std::string_view::npos) end = text.size();
            std::string_view content = text.substr(at, end - at);
            // After a last line without a newline this goes past the end, which also stops the
            // loop.
            at = end + 1;
            ++line;
            content = content.substr(0, commentStart(content));
            // words() does not count a carriage return as a blank, so in files with CRLF line ends
            // it would stick to the last word.
            if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
            auto w = words(content);
            if (!w.empty()) parser.statement(w, line);
        }
        // The first argument is a copy of the last line number; the second lets finish() change
        // the line that the handler below reports.
        parser.finish(line, line);
    } catch (const Failure& f) {
        if (error) *error = RecipeError{fileName, line, f.message};
        return std::nullopt;
    }
    return std::move(parser.recipe);
}

std::optional<Recipe> loadRecipe(const std::filesystem::path& file, RecipeError* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = RecipeError{file.string(), 0, "cannot be read"};
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parseRecipe(ss.str(), file.string(), error);
}

}  // namespace synth
