// The play screen's state as the "play" object of the automation dump.
#include <string>

#include "engine/Format.h"
#include "play/PlayArea.h"
#include "shell/Globals.h"

namespace {

// Builds one JSON object by appending text to a string, so each piece brings its own comma, quotes
// and brackets. dumpPlayJson reads slots, bricks, flags, labels and bars straight from the live
// nodes and changes none of them, which means init must have built the screen first. Small helpers
// turn numbers, booleans and strings into JSON tokens, and coordinates are divided by the design
// scale so they don't vary with the window.
std::string number(double v) { return eng::format("%.6g", v); }
const char* boolean(bool b) { return b ? "true" : "false"; }

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char ch : s) {
        switch (ch) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(ch) < 0x20)
                    out += eng::format("\\u%04x", ch);
                else
                    out += ch;
        }
    }
    return out + "\"";
}

}  // namespace

const char* PlayArea::popupName() const {
    // An offer popup lies above a level-up popup that opened under it.
    const Popup shown = offerPopup != Popup::None ? offerPopup : levelPopup;
    switch (shown) {
        case Popup::LevelUp: return "levelUp";
        case Popup::LevelUpNoReward: return "levelUpNoReward";
        case Popup::HammerOffer: return "hammerOffer";
        case Popup::GiftOffer: return "giftOffer";
        case Popup::None: break;
    }
    return nullptr;
}

std::string PlayArea::dumpPlayJson() const {
    // Takes a function that turns one slot sprite into JSON text and lays the results out column
    // by column, row 0 first. With indexLast at 2 the shape is [[a,b],[c,d],...], so a reader
    // indexes it as [column][row].
    auto grid = [this](auto cell) {
        std::string out = "[";
        for (int c = 0; c < kColumns; ++c) {
            out += c ? ",[" : "[";
            for (int r = 0; r < indexLast; ++r) {
                if (r) out += ",";
                out += cell(slot[c][r]);
            }
            out += "]";
        }
        return out + "]";
    };
    std::string j = "{";
    j += "\"tags\":" + grid([](const eng::Sprite* s) { return std::to_string(s->getTag()); });
    j += ",\"shown\":" + grid([this](const eng::Sprite* s) { return std::string(boolean(isShown(s))); });
    j += ",\"busy\":" + grid([this](const eng::Sprite* s) { return std::string(boolean(!isIdle(s))); });
    j += ",\"current\":" + std::to_string(currentBrick()->getTag());
    j += ",\"next\":" + std::to_string(nextBrick()->getTag());
    const eng::Vec2 p = currentBrick()->getPosition();
    j += ",\"currentPos\":{\"x\":" + number(p.x / design::sx()) + ",\"y\":" + number(p.y / design::sy()) + "}";
    // The std::string wrapper is needed because two plain C strings can't be joined with +.
    j += std::string(",\"dragging\":") + boolean(dragging);
    j += std::string(",\"hammerMode\":") + boolean(hammerMode);
    j += ",\"columnBusy\":[";
    for (int c = 0; c < kColumns; ++c) j += std::string(c ? "," : "") + boolean(boardBusy[c]);
    j += "],\"openColumns\":" + std::to_string(openColumns);
    // The labels give the text on display, not the record's values, so a label that wasn't
    // refreshed shows up here.
    j += ",\"labels\":{\"score\":" + quoted(scoreLabel->getString());
    j += ",\"best\":" + quoted(bestScoreLabel->getString());
    j += ",\"level\":" + quoted(levelLabel->getString());
    j += ",\"hammers\":" + quoted(hammerCountLabel->getString());
    j += ",\"discards\":" + quoted(discardCounterLabel->getString());
    j += ",\"counter\":" + quoted(counterLabel->getString()) + "}";
    // Where the HUD's texts and their neighbours are, in design units: [x, y, w, h].
    auto box = [](const eng::Node* n) {
        const eng::Rect b = n->getBoundingBox();
        return "[" + number(b.minX() / design::sx()) + "," + number(b.minY() / design::sy()) + "," +
               number(b.size.width / design::sx()) + "," + number(b.size.height / design::sy()) + "]";
    };
    j += ",\"labelBounds\":{\"score\":" + box(scoreLabel) + ",\"best\":" + box(bestScoreLabel) +
         ",\"pause\":" + box(pauseButton) + ",\"cup\":" + box(cupIcon) + "}";
    j += ",\"progress\":" + number(progressBar->getPercentage());
    j += ",\"discardFill\":" + number(discardFill->getPercentage());
    const char* popup = popupName();
    // With no popup open the name is a null pointer, written as a bare null without quotes.
    j += ",\"popup\":" + (popup ? quoted(popup) : std::string("null"));
    j += ",\"giftKind\":" + std::to_string(giftKind);
    return j + "}";
}
