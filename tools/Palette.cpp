#include "Palette.h"

#include <iterator>
#include <stdexcept>

#include "shell/ThemeTable.h"

namespace art {

Rgb brickColour(int n) {
    static const Rgb colours[] = {
        hex(0x45B6F5),  // 2: sky blue
        hex(0x23C4A0),  // 4: mint
        hex(0x86C93A),  // 8: lime
        hex(0xF7C533),  // 16: sun yellow
        hex(0xFF9A2E),  // 32: orange
        hex(0xF4583A),  // 64: tomato red
        hex(0xE8366E),  // 128: raspberry
        hex(0xC03FBE),  // 256: magenta
        hex(0x7D52E0),  // 512: violet
        hex(0x3D5EF0),  // 1024: royal blue
        hex(0x2A2346),  // 2048: midnight with gold
    };
    // Entry 0 belongs to exponent 1, so 11 reads the last entry. A longer table needs this limit
    // raised as well.
    if (n < 1 || n > 11) throw std::runtime_error("brick exponent out of range");
    return colours[n - 1];
}

int brickValue(int n) {
    // 1 gives 2 and 11 gives 2048. Unlike brickColour, this does not check its argument; n must
    // lie between 0 and 30 to fit an int.
    return 1 << n;
}

const Theme& theme(int n) {
    static const Theme palettes[] = {
        {.name = "MIDNIGHT",
         .dark = true,
         .bgTop = hex(0x2B3170),
         .bgBottom = hex(0x11153A),
         .panelTop = hex(0x232866),
         .panelBottom = hex(0x161A47),
         .panelEdge = hex(0x4A53A8),
         .well = hex(0x0E1236),
         .lane = hex(0x181D4C),
         .accent = hex(0x4FD2FF),
         .accentDeep = hex(0x2A7BEA),
         .ink = kWhite,
         .menuTop = hex(0x4C3CB0),
         .menuBottom = hex(0x1A1450),
         .popTop = hex(0x3B3496),
         .popBottom = hex(0x231D63),
         .popEdge = hex(0x8D86F0),
         .ribbon = hex(0xFF5E8A),
         .ribbonDeep = hex(0xC9325F)},
        {.name = "CANDY",
         .dark = false,
         .bgTop = hex(0xFFF4E8),
         .bgBottom = hex(0xF6DCC8),
         .panelTop = hex(0xFFFDF9),
         .panelBottom = hex(0xFBEFE3),
         .panelEdge = hex(0xEBCDB6),
         .well = hex(0xE6CDB8),
         .lane = hex(0xEDD9C8),
         .accent = hex(0xFF8A65),
         .accentDeep = hex(0xE0563E),
         .ink = rgb255(94, 95, 95),
         .menuTop = hex(0xF0957C),
         .menuBottom = hex(0xB0505E),
         .popTop = hex(0xEE8E74),
         .popBottom = hex(0xB85A55),
         .popEdge = hex(0xFFD2BF),
         .ribbon = hex(0x5EC7B8),
         .ribbonDeep = hex(0x2E9486)},
        {.name = "EMERALD",
         .dark = true,
         .bgTop = hex(0x0F4A4E),
         .bgBottom = hex(0x061C22),
         .panelTop = hex(0x0F3A40),
         .panelBottom = hex(0x082429),
         .panelEdge = hex(0x2B8C84),
         .well = hex(0x051A1E),
         .lane = hex(0x0A272C),
         .accent = hex(0x42E8B0),
         .accentDeep = hex(0x13A883),
         .ink = kWhite,
         .menuTop = hex(0x17806F),
         .menuBottom = hex(0x062A2C),
         .popTop = hex(0x137066),
         .popBottom = hex(0x0A3F3C),
         .popEdge = hex(0x63E3C2),
         .ribbon = hex(0xFFB02E),
         .ribbonDeep = hex(0xD27B0A)},
    };
    static_assert(std::size(palettes) == themes::kCount, "a palette for every theme of the table");
    if (!themes::find(n)) throw std::runtime_error("theme number out of range");
    return palettes[n - 1];
}

}  // namespace art
