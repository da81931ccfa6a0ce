/*
 * Stands in for the configuration and table source of a Cst and declares reference conversions to
 * compare its output with. A Cst takes its modes and table indexes from a FakeConfiguration, and a
 * MapBridge turns those indexes into TestDlut tables. The bridge holds plain pointers and owns no
 * table, so a test must keep its tables alive while the bridge can still hand them out.
 */
#pragma once

#include "base/imaging/CST/CST.h"
#include "base/imaging/dacs/IDlutParameter.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

namespace csttest {

using base::imaging::IDlutParameter;

class FakeConfiguration : public base::imaging::cst::ICstConfiguration {
public:
    FakeConfiguration(std::int32_t outputType, std::int32_t icmMode, std::uint16_t image = 0, std::uint16_t text = 0,
                      std::uint16_t graphics = 0)
        : m_outputType(outputType), m_icmMode(icmMode), m_indexes{{0, image}, {1, text}, {2, graphics}}
    {
    }
    std::int32_t GetOutputType() const override { return m_outputType; }
    std::int32_t GetIcmMode() const override { return m_icmMode; }
    std::uint16_t GetDlutIndex(std::int32_t key) const override
    {
        // A key outside 0 to 2 reads as index 0, the same as a key left at its default.
        auto found = m_indexes.find(key);
        return found == m_indexes.end() ? 0 : found->second;
    }

private:
    std::int32_t m_outputType, m_icmMode;
    std::map<std::int32_t, std::uint16_t> m_indexes;
};

typedef std::function<std::uint32_t(unsigned r, unsigned g, unsigned b)> GridFormula;

// A table in the layout of IDlutParameter::GetLut.
class TestDlut : public IDlutParameter {
public:
    // The first 192 words hold three curves of 256 bytes each, and the 17 * 17 * 17 grid follows
    // with red running fastest: entry (1, 2, 3) is word 192 + 1 + 34 + 867 = 1094.
    explicit TestDlut(const GridFormula& entry) : m_words(192 + EntryCount)
    {
        // Identity curves let channel values reach the grid unchanged until a test bends them.
        for (unsigned c = 0; c < 3; ++c)
            for (unsigned v = 0; v < 256; ++v) SetCurve(c, v, static_cast<std::uint8_t>(v));
        for (unsigned b = 0; b < 17; ++b)
            for (unsigned g = 0; g < 17; ++g)
                for (unsigned r = 0; r < 17; ++r) m_words[192 + r + 17 * g + 289 * b] = entry(r, g, b);
    }
    const std::uint8_t* GetLut() const override { return reinterpret_cast<const std::uint8_t*>(m_words.data()); }
    // Addresses the words as bytes: curve 2, value 200 is byte 712 of 768. The caller keeps curve
    // below 3 and value below 256.
    void SetCurve(unsigned curve, unsigned value, std::uint8_t mapped)
    {
        reinterpret_cast<std::uint8_t*>(m_words.data())[curve * 256 + value] = mapped;
    }
    std::uint8_t Curve(unsigned curve, unsigned value) const { return GetLut()[curve * 256 + value]; }
    std::uint32_t Entry(unsigned r, unsigned g, unsigned b) const { return m_words[192 + r + 17 * g + 289 * b]; }

private:
    std::vector<std::uint32_t> m_words;
};

// Hands out tables by index and records what was asked.
class MapBridge : public base::imaging::cst::DlutParameterBridge {
public:
    std::map<std::uint16_t, const IDlutParameter*> tables;
    std::vector<std::uint16_t> asked;
    // Chooses how a missing table shows: a null result, or an exception from the bridge itself.
    bool throwWhenMissing = false;

    const IDlutParameter* DoGetDlutParameter(std::uint16_t index) override
    {
        // Recorded before the lookup, so a request that finds nothing is listed too.
        asked.push_back(index);
        auto found = tables.find(index);
        if (found != tables.end()) return found->second;
        if (throwWhenMissing) throw std::logic_error("IDlutParameter couldn't be retrieved form dacs.");
        return nullptr;
    }
};

struct Cmyk {
    std::uint8_t c, m, y, k;
    bool operator==(const Cmyk& o) const { return c == o.c && m == o.m && y == o.y && k == o.k; }
};

// Converts BGRA pixels with interleaved channels, as the colour stage does.
std::vector<Cmyk> ConvertColour(base::imaging::cst::Cst& cst, const std::vector<std::uint8_t>& bgra);
std::vector<std::uint8_t> ConvertMono(base::imaging::cst::Cst& cst, const std::vector<std::uint8_t>& bgra);

// The conversions written out pixel by pixel from their formulas, as the
// reference that every path of the engine must match byte for byte.
Cmyk Unpack(std::uint32_t entry);
std::uint32_t RandomEntry(unsigned r, unsigned g, unsigned b);
// Over white: 255 + (v - 255) * a / 256 rounded toward minus infinity.
unsigned Composite(unsigned v, unsigned a);
// Arguments follow the byte order of BGRA pixels, whereas TestDlut::Entry takes red first.
Cmyk ReferenceDlut(const TestDlut& lut, unsigned blue, unsigned green, unsigned red, unsigned alpha);
Cmyk ReferencePlain(unsigned blue, unsigned green, unsigned red, unsigned alpha);
std::uint8_t ReferenceGrey(unsigned blue, unsigned green, unsigned red, unsigned alpha);

}  // namespace csttest
