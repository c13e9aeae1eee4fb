#include "host/StateDump.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Format.h"
#include "engine/Label.h"
#include "engine/SettingsStore.h"
#include "host/JsonWriter.h"
#include "play/PlayArea.h"
#include "plugins/CallLog.h"
#include "shell/Globals.h"

namespace {

using Field = void (*)(JsonWriter&, const DumpContext&);

void elapsed(JsonWriter& w, const DumpContext& c) {
    if (!c.framesSinceLaunch) {
        w.null();
        return;
    }
    // Frames become seconds at 60 a second: 90 frames give 1.5.
    w.value(static_cast<double>(*c.framesSinceLaunch) / 60.0);
}

void scene(JsonWriter& w, const DumpContext&) {
    const eng::Scene* top = eng::Director::getInstance()->getRunningScene();
    if (top) {
        w.value(top->getName());
    } else {
        // The key is already written, so a missing scene still needs a value.
        w.null();
    }
}

void stack(JsonWriter& w, const DumpContext&) {
    w.beginArray();
    for (const eng::Scene* s : eng::Director::getInstance()->stack()) w.value(s->getName());
    w.endArray();
}

void record(JsonWriter& w, const DumpContext&) {
    w.beginObject();
    for (const auto& [key, v] : eng::SettingsStore::get()->entries()) {
        w.key(key);
        // All types keep their value in the same member, so the type decides the JSON form: a
        // stored 1 comes out as true for a Bool and as a whole number for an Int.
        switch (v.type) {
        case eng::StoreType::Bool: w.value(v.value != 0); break;
        case eng::StoreType::Int: w.value(static_cast<int64_t>(v.value)); break;
        case eng::StoreType::Float: w.value(static_cast<float>(v.value)); break;
        }
    }
    w.endObject();
}

// The record keys whose values in the dump the record file does not hold yet.
void unsaved(JsonWriter& w, const DumpContext&) { w.array(eng::SettingsStore::get()->unsavedKeys()); }

void globals(JsonWriter& w, const DumpContext&) {
    w.beginObject()
        .field("SCORE", SCORE)
        .field("flgProgress", flgProgress)
        .field("progressScore", progressScore)
        .field("flgBg", flgBg)
        .field("flgBgOld", flgBgOld)
        .field("isPauseGameOver", isPauseGameOver)
        .field("SFX", SFX)
        .field("flgAds", flgAds)
        .field("isVideoRunning", isVideoRunning)
        .field("isFyber", isFyber)
        .field("AdsQueueInterstital", AdsQueueInterstital)
        .field("AdsQueueReward", AdsQueueReward)
        .endObject();
}

template <class Cell>
void grid(JsonWriter& w, const PlaySnapshot& s, Cell cell) {
    w.beginArray();
    // The outer array holds columns and each inner one that column's rows from row 0, so a reader
    // indexes it [column][row]. The number of columns is fixed, while the number of rows comes
    // from the snapshot.
    for (int c = 0; c < PlaySnapshot::kColumns; ++c) {
        w.beginArray();
        for (int r = 0; r < s.rows; ++r) w.value(cell(c, r));
        w.endArray();
    }
    w.endArray();
}

// Six significant digits, as the play object has always given its positions and percentages.
void roughly(JsonWriter& w, double v) { w.raw(eng::format("%.6g", v)); }

// Works only on the snapshot, not on the live layer. Each key() must be followed by one value
// before the next key; grid() and roughly() supply theirs without writing a key.
void playObject(JsonWriter& w, const PlaySnapshot& s) {
    w.beginObject();
    w.key("tags");
    grid(w, s, [&](int c, int r) { return s.tags[c][r]; });
    w.key("shown");
    grid(w, s, [&](int c, int r) { return s.shown[c][r]; });
    w.key("busy");
    grid(w, s, [&](int c, int r) { return s.busy[c][r]; });
    w.field("current", s.current).field("next", s.next);
    w.key("currentPos").beginObject().key("x");
    roughly(w, s.currentPos.x);
    w.key("y");
    roughly(w, s.currentPos.y);
    w.endObject();
    w.field("dragging", s.dragging).field("hammerMode", s.hammerMode);
    w.key("columnBusy").beginArray();
    for (bool busy : s.columnBusy) w.value(busy);
    w.endArray();
    w.field("openColumns", s.openColumns);
    w.key("labels")
        .beginObject()
        .field("score", s.labels.score)
        .field("best", s.labels.best)
        .field("level", s.labels.level)
        .field("hammers", s.labels.hammers)
        .field("discards", s.labels.discards)
        .field("counter", s.labels.counter)
        .endObject();
    // [x, y, width, height] of the score texts and their neighbours.
    w.key("labelBounds").beginObject();
    // The first entry names std::pair so that the list's element type can be deduced; the others
    // convert to it.
    for (auto [name, r] : {std::pair{"score", s.labelBounds.score}, {"best", s.labelBounds.best},
                           {"pause", s.labelBounds.pause}, {"cup", s.labelBounds.cup}}) {
        w.key(name).beginArray();
        for (float v : {r.minX(), r.minY(), r.size.width, r.size.height}) roughly(w, v);
        w.endArray();
    }
    w.endObject();
    w.key("progress");
    roughly(w, s.progress);
    w.key("discardFill");
    roughly(w, s.discardFill);
    w.key("popup");
    // A null name means there is no popup to report.
    if (const char* popup = popupName(s.popup))
        w.value(popup);
    else
        w.null();
    w.field("giftKind", s.giftKind);
    w.endObject();
}

// The play screen's layer is the first child of the scene named after it.
void play(JsonWriter& w, const DumpContext&) {
    auto scenes = eng::Director::getInstance()->stack();
    // Goes from the back, so that of several play scenes the last one in the stack is written,
    // even when another scene lies after it.
    for (auto it = scenes.rbegin(); it != scenes.rend(); ++it) {
        const eng::Scene* s = *it;
        // The check for children must come before front(), which is undefined on an empty list.
        if (s->getName() != "PlayArea" || s->getChildren().empty()) continue;
        if (const auto* area = dynamic_cast<const PlayArea*>(s->getChildren().front())) {
            playObject(w, area->snapshot());
            // Returning here keeps it to one value; the null below is reached only when no scene
            // matched.
            return;
        }
    }
    w.null();
}

// Takes the node itself and everything below it, without testing visibility, so hidden labels are
// listed too.
void collectLabels(const eng::Node* node, std::vector<const eng::Label*>& out) {
    if (const auto* label = dynamic_cast<const eng::Label*>(node)) out.push_back(label);
    for (const eng::Node* child : node->getChildren()) collectLabels(child, out);
}

// The texts of the screen on top in the order they were made: its own, or its decoration's.
void labelTexts(JsonWriter& w, bool decorative) {
    std::vector<const eng::Label*> labels;
    if (const eng::Scene* top = eng::Director::getInstance()->getRunningScene()) collectLabels(top, labels);
    std::sort(labels.begin(), labels.end(),
              [](const eng::Label* a, const eng::Label* b) { return a->serial() < b->serial(); });
    w.beginArray();
    for (const eng::Label* l : labels)
        if (l->isDecorative() == decorative) w.value(l->getString());
    w.endArray();
}

void texts(JsonWriter& w, const DumpContext&) { labelTexts(w, false); }

// Captions, notices and floating scores of the game's decoration.
void decorTexts(JsonWriter& w, const DumpContext&) { labelTexts(w, true); }

void sounds(JsonWriter& w, const DumpContext&) { w.array(eng::Audio::get()->takePlayedEffects()); }

// The game's own accents over its effects, since the previous dump.
void accents(JsonWriter& w, const DumpContext&) { w.array(eng::Audio::get()->takePlayedAccents()); }

void music(JsonWriter& w, const DumpContext&) {
    const eng::Audio* audio = eng::Audio::get();
    w.beginObject().key("file");
    // No music is written as null rather than as an empty string.
    if (audio->musicFile().empty()) {
        w.null();
    } else {
        w.value(audio->musicFile());
    }
    w.field("loop", audio->musicLoops()).field("volume", audio->getBackgroundMusicVolume()).endObject();
}

void effectsVolume(JsonWriter& w, const DumpContext&) { w.value(eng::Audio::get()->getEffectsVolume()); }

void ads(JsonWriter& w, const DumpContext&) { w.array(plugin::CallLog::takeAds()); }

void host(JsonWriter& w, const DumpContext&) { w.array(plugin::CallLog::takeHost()); }

void input(JsonWriter& w, const DumpContext&) {
    w.beginObject().field("dispatcher", eng::Director::getInstance()->getEventDispatcher()->isEnabled()).endObject();
}

// Asset files the game asked for that the asset folder does not have.
void missingAssets(JsonWriter& w, const DumpContext&) {
    const eng::Backend* backend = eng::Director::getInstance()->backend();
    // There may be no backend; the result is then an empty array, so the field has the same type
    // either way.
    w.array(backend ? backend->missingFiles() : std::vector<std::string>{});
}

// A row of the table: the key in the output and the function that writes its value.
struct NamedField {
    const char* name;
    Field write;
};

constexpr NamedField kFields[] = {
    {"time", elapsed},
    {"scene", scene},
    {"stack", stack},
    {"record", record},
    {"unsaved", unsaved},
    {"globals", globals},
    {"play", play},
    {"texts", texts},
    {"sounds", sounds},
    {"music", music},
    {"effectsVolume", effectsVolume},
    {"ads", ads},
    {"host", host},
    {"input", input},
    {"missingAssets", missingAssets},
    {"accents", accents},
    {"decorTexts", decorTexts},
};

}  // namespace

namespace state_dump {

std::string json(const DumpContext& context) {
    JsonWriter w;
    w.beginObject();
    for (const NamedField& f : kFields) {
        w.key(f.name);
        f.write(w, context);
    }
    w.endObject();
    return w.str();
}

}  // namespace state_dump
