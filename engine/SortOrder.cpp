#include "SortOrder.h"

#include "CodePage.h"
#include "paradox/ParadoxTable.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

    struct NamedOrder {
        const char *name;
        SortOrder order;
    };

    // The names Paradox and the pxlib library write for the orders known here.
    constexpr NamedOrder kNames[] = {
        { "ascii", SortOrder::Ascii },
        { "intl", SortOrder::International },
        { "intl850", SortOrder::International },
        { "ansiintl", SortOrder::International },
        { "ansii850", SortOrder::International },
        { "nordan", SortOrder::NorwegianDanish },
        { "nordan40", SortOrder::NorwegianDanish },
        { "swedfin", SortOrder::SwedishFinnish },
    };

    // The sort-order byte of headers that name no order (versions 3.x).
    SortOrder FromByte(uint8_t byte)
    {
        switch (byte) {
        case 0xB7:
            return SortOrder::International;
        case 0x82:
        case 0xE6:
            return SortOrder::NorwegianDanish;
        case 0xF0:
            return SortOrder::SwedishFinnish;
        default:
            return SortOrder::Ascii;
        }
    }

    // The base letter of a Windows-1252 letter, lower case; 0 for anything else.
    uint8_t BaseLetter(uint8_t c)
    {
        const uint8_t f = CodePage::FoldAnsi(c);
        if (f >= 'a' && f <= 'z')
            return f;
        switch (f) {
        case 0x83: // ƒ
            return 'f';
        case 0x9A: // š
        case 0xDF: // ß
            return 's';
        case 0x9C: // œ
            return 'o';
        case 0x9E: // ž
            return 'z';
        case 0xFF: // ÿ
        case 0xFD: // ý
            return 'y';
        case 0xE7: // ç
            return 'c';
        case 0xF0: // ð
            return 'd';
        case 0xF1: // ñ
            return 'n';
        case 0xF8: // ø
            return 'o';
        default:
            break;
        }
        if (f >= 0xE0 && f <= 0xE6) // à..æ
            return 'a';
        if (f >= 0xE8 && f <= 0xEB) // è..ë
            return 'e';
        if (f >= 0xEC && f <= 0xEF) // ì..ï
            return 'i';
        if (f >= 0xF2 && f <= 0xF6) // ò..ö
            return 'o';
        if (f >= 0xF9 && f <= 0xFC) // ù..ü
            return 'u';
        return 0;
    }

    // Weights are four apart, so that the Nordic letters fit between z and the byte after it.
    constexpr uint16_t Weight(uint8_t c) { return static_cast<uint16_t>(c * 4); }
    constexpr uint16_t AfterZ(int n) { return static_cast<uint16_t>(Weight('z') + n); }

    std::array<uint16_t, 256> BuildWeights(SortOrder order)
    {
        std::array<uint16_t, 256> w {};
        for (int b = 0; b < 256; ++b) {
            const auto c = static_cast<uint8_t>(b);
            const uint8_t base = BaseLetter(c);
            w[b] = base != 0 ? Weight(base) : Weight(CodePage::FoldAnsi(c));
        }
        auto set = [&](std::initializer_list<uint8_t> letters, uint16_t weight) {
            for (const uint8_t c : letters)
                w[c] = weight;
        };
        switch (order) {
        case SortOrder::NorwegianDanish:
            set({ 0xC6, 0xE6, 0xC4, 0xE4 }, AfterZ(1)); // Æ æ Ä ä
            set({ 0xD8, 0xF8, 0xD6, 0xF6 }, AfterZ(2)); // Ø ø Ö ö
            set({ 0xC5, 0xE5 }, AfterZ(3)); // Å å
            set({ 0xDC, 0xFC }, Weight('y')); // Ü ü
            break;
        case SortOrder::SwedishFinnish:
            set({ 0xC5, 0xE5 }, AfterZ(1)); // Å å
            set({ 0xC4, 0xE4, 0xC6, 0xE6 }, AfterZ(2)); // Ä ä Æ æ
            set({ 0xD6, 0xF6, 0xD8, 0xF8 }, AfterZ(3)); // Ö ö Ø ø
            set({ 0xDC, 0xFC }, Weight('y')); // Ü ü
            break;
        default:
            break;
        }
        return w;
    }

} // namespace

SortOrder SortOrderFromHeader(const std::string &name, uint8_t byte)
{
    if (name.empty())
        return FromByte(byte);
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const NamedOrder &known : kNames) {
        if (lower == known.name)
            return known.order;
    }
    return SortOrder::Ascii;
}

SortOrder TableSortOrder(const paradox::Table &table)
{
    return SortOrderFromHeader(table.SortOrderName(), table.SortOrderByte());
}

const std::array<uint16_t, 256> &PrimaryWeights(SortOrder order)
{
    static const std::array<uint16_t, 256> international = BuildWeights(SortOrder::International);
    static const std::array<uint16_t, 256> norwegianDanish = BuildWeights(SortOrder::NorwegianDanish);
    static const std::array<uint16_t, 256> swedishFinnish = BuildWeights(SortOrder::SwedishFinnish);
    switch (order) {
    case SortOrder::NorwegianDanish:
        return norwegianDanish;
    case SortOrder::SwedishFinnish:
        return swedishFinnish;
    default:
        return international;
    }
}

} // namespace engine
