#include "host/ScriptRunner.h"

#include <cmath>
#include <csignal>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/SettingsStore.h"
#include "engine/Utf8.h"
#include "host/CallbackCommand.h"
#include "host/NumberText.h"
#include "host/StateDump.h"
#include "plugins/SimulatedNetworks.h"
#include "shell/GameRecord.h"

namespace {

using Result = ScriptRunner::Result;

Result ok() { return {}; }
Result bad(std::string message) { return {false, false, std::move(message)}; }

// Splits at any whitespace, so repeated spaces and a trailing carriage return vanish, and an
// argument can never contain a space.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// `n` counts the arguments without the command word: "tap 10 20" has three words and needs n = 2.
// Handlers call this before they index into `a`.
Result arity(const std::vector<std::string>& a, size_t n, const char* usage) {
    if (a.size() != n + 1) return bad(std::string("expected '") + usage + "'");
    return ok();
}

// Needs at least three words. When it returns false x may already be written, so callers must not
// use the point.
bool parsePoint(const std::vector<std::string>& a, eng::Vec2* p) {
    return number_text::toFloat(a[1], &p->x) && number_text::toFloat(a[2], &p->y);
}

eng::Director* director() { return eng::Director::getInstance(); }

// The words of the ads and ad lines and what they stand for.
const std::pair<const char*, plugin::Network> kNetworkWords[] = {
    {"admob", plugin::Network::AdMob}, {"unity", plugin::Network::UnityAds}, {"fyber", plugin::Network::Fyber}};
const std::pair<const char*, plugin::AdEnd> kAdEndWords[] = {
    {"complete", plugin::AdEnd::Watched}, {"close", plugin::AdEnd::Closed}, {"fail", plugin::AdEnd::Failed}};

// The value a script word stands for, from its table of words; an error that
// says what the word should have been otherwise.
template <class T, size_t N>
Result lookUp(const std::string& word, const std::pair<const char*, T> (&table)[N], const char* expected, T* out) {
    // The match is exact, including case; without one `out` keeps its old value.
    for (const auto& [name, value] : table) {
        if (word == name) {
            *out = value;
            return ok();
        }
    }
    return bad(std::string(expected) + ", not '" + word + "'");
}


// Bytes a terminal would not show as they are (control bytes, bytes that are
// not UTF-8), written as \xNN, so that a message is never cut short at a NUL
// or garbled.
std::string printable(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = c >= 0x80 ? eng::utf8::sequenceAt(s, i) : 1;
        if (n > 1) {
            out.append(s, i, n);
            i += n;
            continue;
        }
        if (c < 0x20 || c == 0x7f || c >= 0x80) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return out;
}

// A message quotes the script's own words: one that is very long is cut
// short, so that the message stays one line to read.
std::string shortened(std::string s) {
    constexpr size_t kLongest = 300;
    if (s.size() <= kLongest) return s;
    const size_t whole = s.size();
    s.resize(kLongest);
    // Not in the middle of a UTF-8 character.
    while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xc0) == 0x80) s.pop_back();
    if (!s.empty() && static_cast<unsigned char>(s.back()) >= 0xc0) s.pop_back();
    return s + "... (" + std::to_string(whole) + " bytes in all)";
}

enum class LineRead { Line, End, TooLong, Failed };

// One line of at most `longest` bytes (without its newline); what is past
// that limit is never held.
LineRead readLine(std::istream& in, size_t longest, std::string* line) {
    line->clear();
    std::streambuf* buf = in.rdbuf();
    if (!buf || !in.good()) return in.bad() ? LineRead::Failed : LineRead::End;
    for (;;) {
        int c = 0;
        try {
            c = buf->sbumpc();
        } catch (...) {
            in.setstate(std::ios::badbit);
            return LineRead::Failed;
        }
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            return line->empty() ? LineRead::End : LineRead::Line;
        }
        if (c == '\n') return LineRead::Line;
        if (line->size() >= longest) return LineRead::TooLong;
        line->push_back(static_cast<char>(c));
    }
}

}  // namespace

int ScriptRunner::run(std::istream& in) {
    int number = 0;
    for (std::string line;;) {
        const LineRead read = readLine(in, kLongestLine, &line);
        if (read == LineRead::End) break;
        ++number;
        if (read == LineRead::Failed) {
            std::fprintf(stderr, "mergefall: script line %d: the script could not be read further\n", number);
            return 2;
        }
        const Result r = read == LineRead::TooLong
                             ? bad("the line is longer than " + std::to_string(kLongestLine) +
                                   " bytes; no command needs that much")
                         : line.find('\0') != std::string::npos
                             ? bad("the line '" + line + "' holds a NUL byte; a script is text")
                             : runLine(line);
        if (!r.ok) {
            std::fprintf(stderr, "mergefall: script line %d: %s\n", number, printable(shortened(r.error)).c_str());
            return 2;
        }
        if (r.quit) return 0;
    }
    if (in.bad()) {
        std::fprintf(stderr, "mergefall: script line %d: the script could not be read further\n", number + 1);
        return 2;
    }
    return 0;
}

Result ScriptRunner::runLine(const std::string& raw) {
    std::string line = raw.substr(0, raw.find('#'));
    const Args a = words(line);
    if (a.empty()) return ok();
    const std::string& c = a[0];
    if (c == "store") return store(a);
    if (c == "launch") return launch(a);
    if (c == "frames") return frames(a);
    if (c == "wait") return wait(a);
    if (c == "down" || c == "move" || c == "up") return touch(a);
    if (c == "tap") return tap(a);
    if (c == "key") return key(a);
    if (c == "background" || c == "foreground") return lifecycle(a);
    if (c == "ads") return ads(a);
    if (c == "ad") return ad(a);
    if (c == "callback") return callback(a, line);
    if (c == "dump") return dump(a);
    if (c == "screenshot") return screenshot(a);
    if (c == "killafter") return killAfter(a);
    if (c == "quit") {
        if (Result r = arity(a, 0, "quit"); !r.ok) return r;
        return {true, true, {}};
    }
    return bad("unknown command '" + c + "'");
}

// Except for callback, handlers ask this only after checking their arguments, so a malformed line
// is reported as malformed even before the launch.
Result ScriptRunner::needsLaunch(const std::string& command) const {
    if (!launched_) return bad("'" + command + "' needs the game running: put 'launch' first");
    return ok();
}

void ScriptRunner::advance(uint64_t n) {
    for (uint64_t i = 0; i < n; ++i) {
        director()->mainLoop();
        eng::SettingsStore::get()->retryUnsaved();
    }
    framesSinceLaunch_ += n;
}

Result ScriptRunner::store(const Args& a) {
    if (Result r = arity(a, 3, "store KEY bool|int|float VALUE"); !r.ok) return r;
    const std::string& key = a[1];
    const std::string& type = a[2];
    const std::string& value = a[3];
    // A key goes into every dump and the browser's record as text.
    if (!eng::utf8::valid(key)) return bad("store: the key '" + key + "' is not UTF-8 text");
    auto* s = eng::SettingsStore::get();
    const auto previous = s->entries().find(key);
    const std::optional<eng::StoreValue> before =
        previous == s->entries().end() ? std::nullopt : std::optional<eng::StoreValue>(previous->second);
    if (type == "bool") {
        if (value != "true" && value != "false") return bad("store: a bool is true or false, not '" + value + "'");
        s->setBoolForKey(key, value == "true");
    } else if (type == "int") {
        int v = 0;
        if (!number_text::toInt(value, &v)) return bad("store: '" + value + "' is not a 32-bit whole number");
        s->setIntegerForKey(key, v);
    } else if (type == "float") {
        float v = 0;
        if (!number_text::toFloat(value, &v)) return bad("store: '" + value + "' is not a finite number");
        s->setFloatForKey(key, v);
    } else {
        return bad("store: the type is bool, int or float, not '" + type + "'");
    }
    if (!s->flush()) {
        // The record shows what the file holds, not a value it refused.
        s->revert(key, before ? &*before : nullptr);
        return bad("store: " + key + " could not be saved (" + s->lastFailure() + ")");
    }
    return ok();
}

Result ScriptRunner::killAfter(const Args& a) {
    if (Result r = arity(a, 1, "killafter N"); !r.ok) return r;
    int n = 0;
    if (!number_text::toInt(a[1], &n) || n < 1) return bad("killafter: '" + a[1] + "' is not a count of writes");
    // A power cut at an exact moment: the process ends the way SIGKILL ends it,
    // with no chance to commit or close anything, right after the game's Nth
    // record write from now.
    auto left = std::make_shared<int>(n);
    GameRecord::setWriteObserver([left](const std::string&) {
        if (--*left == 0) std::raise(SIGKILL);
    });
    return ok();
}

Result ScriptRunner::launch(const Args& a) {
    if (Result r = arity(a, 0, "launch"); !r.ok) return r;
    // A second launch is an error, so the start-up hooks run at most once per runner.
    if (launched_) return bad("the game is already launched");
    eng::Application* app = eng::Application::getInstance();
    if (!app) return bad("launch: there is no application object");
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
    // Set after both hooks have returned; from here on needsLaunch() lets the other commands
    // through.
    launched_ = true;
    return ok();
}

Result ScriptRunner::frames(const Args& a) {
    if (Result r = arity(a, 1, "frames N"); !r.ok) return r;
    uint64_t n = 0;
    if (!number_text::toCount(a[1], &n)) return bad("frames: '" + a[1] + "' is not a whole number of frames (0 or more)");
    if (n > longestFrames_)
        return bad("frames: " + a[1] + " frames is " + (longestFrames_ == kLongestFrames ? "more than a day" : "too much") +
                   " of virtual time (at most " + std::to_string(longestFrames_) + ")");
    if (Result r = needsLaunch("frames"); !r.ok) return r;
    advance(n);
    return ok();
}

Result ScriptRunner::wait(const Args& a) {
    if (Result r = arity(a, 1, "wait S"); !r.ok) return r;
    float s = 0;
    if (!number_text::toFloat(a[1], &s) || s < 0) return bad("wait: '" + a[1] + "' is not a number of seconds (0 or more)");
    const double longest = static_cast<double>(longestFrames_) / 60.0;
    if (static_cast<double>(s) > longest)
        return bad("wait: " + a[1] + " s is " + (longestFrames_ == kLongestFrames ? "more than a day" : "too much") +
                   " of virtual time (at most " + std::to_string(static_cast<uint64_t>(longest)) + " s)");
    if (Result r = needsLaunch("wait"); !r.ok) return r;
    advance(static_cast<uint64_t>(std::llround(static_cast<double>(s) * 60.0)));
    return ok();
}

Result ScriptRunner::touch(const Args& a) {
    // Kept in a named string because arity() takes a plain pointer into it.
    const std::string usage = a[0] + " X Y";
    if (Result r = arity(a, 2, usage.c_str()); !r.ok) return r;
    eng::Vec2 p;
    if (!parsePoint(a, &p)) return bad(a[0] + ": the position must be two numbers, not '" + a[1] + " " + a[2] + "'");
    if (Result r = needsLaunch(a[0]); !r.ok) return r;
    auto* events = director()->getEventDispatcher();
    // All three use touch id 0, so that a down, its moves and the up belong to one finger. No
    // frame runs here; a drag that should take time needs `frames` or `wait` lines in between.
    if (a[0] == "down") events->touchBegan(0, p);
    else if (a[0] == "move") events->touchMoved(0, p);
    else events->touchEnded(0, p);
    return ok();
}

Result ScriptRunner::tap(const Args& a) {
    if (Result r = arity(a, 2, "tap X Y"); !r.ok) return r;
    eng::Vec2 p;
    if (!parsePoint(a, &p)) return bad("tap: the position must be two numbers, not '" + a[1] + " " + a[2] + "'");
    if (Result r = needsLaunch("tap"); !r.ok) return r;
    director()->getEventDispatcher()->touchBegan(0, p);
    // Keeps the finger down for one frame, which counts as virtual time like any other. No frame
    // follows the release.
    advance(1);
    director()->getEventDispatcher()->touchEnded(0, p);
    return ok();
}

Result ScriptRunner::key(const Args& a) {
    if (Result r = arity(a, 1, "key back"); !r.ok) return r;
    if (a[1] != "back") return bad("key: the only key is 'back', not '" + a[1] + "'");
    if (Result r = needsLaunch("key"); !r.ok) return r;
    // Only the release is sent; there is no matching press.
    director()->getEventDispatcher()->keyReleased(eng::kKeyBack);
    return ok();
}

Result ScriptRunner::lifecycle(const Args& a) {
    if (Result r = arity(a, 0, a[0].c_str()); !r.ok) return r;
    if (Result r = needsLaunch(a[0]); !r.ok) return r;
    eng::Application* app = eng::Application::getInstance();
    // runLine() sends just two words here, so anything but "background" means "foreground".
    if (a[0] == "background") app->applicationDidEnterBackground();
    else app->applicationWillEnterForeground();
    return ok();
}

Result ScriptRunner::ads(const Args& a) {
    if (Result r = arity(a, 2, "ads admob|unity|fyber on|off"); !r.ok) return r;
    plugin::Network network{};
    if (Result r = lookUp(a[1], kNetworkWords, "ads: the network is admob, unity or fyber", &network); !r.ok) return r;
    if (a[2] != "on" && a[2] != "off") return bad("ads: say on or off, not '" + a[2] + "'");
    // The check above leaves only on and off, so a plain comparison is enough. No launch is
    // needed, which lets a script set up the networks before the game starts.
    plugin::Simulation::setServing(network, a[2] == "on");
    return ok();
}

Result ScriptRunner::ad(const Args& a) {
    if (Result r = arity(a, 1, "ad complete|close|fail"); !r.ok) return r;
    plugin::AdEnd how{};
    if (Result r = lookUp(a[1], kAdEndWords, "ad: say complete, close or fail", &how); !r.ok) return r;
    if (Result r = needsLaunch("ad"); !r.ok) return r;
    // With no ad on screen there is nothing to end; the line does nothing.
    plugin::Simulation::end(how);
    return ok();
}

Result ScriptRunner::callback(const Args& a, const std::string& line) {
    if (Result r = needsLaunch("callback"); !r.ok) return r;
    // The words after "callback" as written, so that a message keeps its spaces.
    const std::string error = callback_command::deliver(line.substr(line.find(a[0]) + a[0].size()));
    if (!error.empty()) return bad("callback: " + error);
    return ok();
}

Result ScriptRunner::dump(const Args& a) {
    if (Result r = arity(a, 0, "dump"); !r.ok) return r;
    DumpContext context;
    // Before the launch the count stays unset, which the dump writes as a null time rather than as
    // 0.
    if (launched_) context.framesSinceLaunch = framesSinceLaunch_;
    const std::string json = state_dump::json(context);
    std::fputs(json.c_str(), out_);
    std::fputc('\n', out_);
    // Hands the dump over at once, so that a program reading through a pipe need not wait for the
    // buffer to fill.
    std::fflush(out_);
    return ok();
}

Result ScriptRunner::screenshot(const Args& a) {
    if (Result r = arity(a, 1, "screenshot FILE"); !r.ok) return r;
    if (Result r = needsLaunch("screenshot"); !r.ok) return r;
    // The file name is a single word, so a path with spaces cannot be given.
    if (!director()->capture(a[1])) return bad("screenshot: could not write '" + a[1] + "'");
    return ok();
}
