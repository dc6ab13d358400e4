/*
 * Fits a text into a box by choosing a font size, breaking it into lines and, when the smallest
 * size is still too big, cutting it with an ellipsis. FitText drives this on two paths, one for a
 * single line and one for wrapped text, and a Fitter made for each call does the measuring,
 * cutting and breaking. Widths come from the caller's measure function, so the result is as exact
 * as that function. The requested size is first multiplied by a scale shared by the whole process,
 * which SetTextScale changes. EstimatedTextWidth needs no font: it adds up rough widths per
 * character.
 */
#include "platform/TextFit.h"

#include <algorithm>
#include <cmath>

namespace zentari {
namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";  // …

// Applied once, in FitText. The sizes handed to the measure function already include it, so a
// measure function must not multiply by it again.
float textScale = 1.0f;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte offsets at which a code point starts, plus the end.
std::vector<size_t> Boundaries(std::string_view text) {
    // "aé" is the three bytes 61 C3 A9 and gives {0, 1, 3}: one entry more than there are code
    // points, so substr(0, at[n]) keeps exactly n of them. Empty text gives {0}.
    std::vector<size_t> out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!IsContinuation(static_cast<unsigned char>(text[i]))) out.push_back(i);
    out.push_back(text.size());
    return out;
}

std::string TrimEnd(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

class Fitter {
public:
    Fitter(const Text& look, Vec2 box, const MeasureText& measure) : look_(look), box_(box), measure_(measure) {}

    float Width(std::string_view text, float size) const { return text.empty() ? 0 : measure_(text, size, look_.bold); }
    // The 0.01 absorbs float rounding, so a line measured at 100.004 still fits a box 100 wide.
    bool FitsWidth(std::string_view text, float size) const { return Width(text, size) <= box_.x + 0.01f; }

    // The longest start of the text that fits with "…" after it.
    std::string CutEnd(const std::string& text, float size) const {
        const std::vector<size_t> at = Boundaries(text);
        size_t lo = 0, hi = at.size() - 1;  // number of code points kept
        // Binary search, relying on the width growing with each code point kept. The middle is
        // rounded up because lo = mid must make progress: with lo 3 and hi 4, rounding down would
        // try 3 forever. Keeping zero is not measured, so a very narrow box still gets the bare
        // ellipsis.
        while (lo < hi) {
            const size_t mid = (lo + hi + 1) / 2;
            if (FitsWidth(TrimEnd(text.substr(0, at[mid])) + kEllipsis, size)) lo = mid;
            else hi = mid - 1;
        }
        return TrimEnd(text.substr(0, at[lo])) + kEllipsis;
    }
    // The longest end of the text that fits with "…" before it.
    std::string CutStart(const std::string& text, float size) const {
        const std::vector<size_t> at = Boundaries(text);
        size_t lo = 0, hi = at.size() - 1;  // number of code points dropped
        // Mirror image of CutEnd: hi = mid is the step that must shrink, so here the middle is
        // rounded down.
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (FitsWidth(kEllipsis + text.substr(at[mid]), size)) hi = mid;
            else lo = mid + 1;
        }
        return kEllipsis + text.substr(at[lo]);
    }

    // Greedy line breaking between words; a word wider than the box is broken where it must.
    std::vector<std::string> Break(const std::string& text, float size) const {
        std::vector<std::string> lines;
        size_t start = 0;
        // The <= lets a final newline count: "a\n" gives "a" and an empty line, and empty text
        // gives one empty line.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            BreakParagraph(text.substr(start, end - start), size, lines);
            start = end + 1;
        }
        return lines;
    }

    float LineHeight(float size) const { return size * kTextLineHeight; }

private:
    void BreakParagraph(const std::string& paragraph, float size, std::vector<std::string>& lines) const {
        std::string line;
        size_t i = 0;
        bool any = false;
        while (i <= paragraph.size()) {
            size_t j = paragraph.find(' ', i);
            if (j == std::string::npos) j = paragraph.size();
            std::string word = paragraph.substr(i, j - i);
            i = j + 1;
            // Skips the empty words between repeated spaces, so a run collapses to one space and
            // leading spaces vanish. The empty word at the very end is let through, which also
            // ends the loop for an empty paragraph.
            if (word.empty() && j < paragraph.size()) continue;
            const std::string joined = line.empty() ? word : line + " " + word;
            if (FitsWidth(joined, size)) {
                line = joined;
                continue;
            }
            if (!line.empty()) {
                lines.push_back(line);
                any = true;
            }
            // The word alone: broken at code points while it is wider than the box.
            line.clear();
            while (!word.empty() && !FitsWidth(word, size)) {
                const std::vector<size_t> at = Boundaries(word);
                // Starts at one so that a code point wider than the whole box still gets a line
                // and the word gets shorter; with zero the loop would not end.
                size_t keep = 1;
                while (keep + 1 < at.size() && FitsWidth(word.substr(0, at[keep + 1]), size)) ++keep;
                lines.push_back(word.substr(0, at[keep]));
                any = true;
                word = word.substr(at[keep]);
            }
            // What is left of a broken word opens the next line, and following words may still
            // join it.
            line = word;
        }
        // An empty paragraph must add a blank line, but one whose lines are already pushed must
        // not gain another.
        if (!line.empty() || !any) lines.push_back(line);
    }

    const Text& look_;
    Vec2 box_;
    const MeasureText& measure_;
};

// Advance width of a character in ems, rounded up from the text font's widths.
float Advance(uint32_t c) {
    // The order of the tests matters: 'I' and 'W' have to be caught before the A to Z range, or
    // both would get 0.78.
    if (c == ' ' || c == 'i' || c == 'l' || c == 'j' || c == '.' || c == ',' || c == '\'' || c == '|' || c == '!' ||
        c == ':' || c == ';' || c == 'I')
        return 0.34f;
    if (c == 'f' || c == 't' || c == 'r' || c == '(' || c == ')' || c == '-') return 0.45f;
    if (c == 'm' || c == 'w' || c == 'W' || c == 'M' || c == '@' || c == '%') return 1.02f;
    if (c >= 'A' && c <= 'Z') return 0.78f;
    if (c >= '0' && c <= '9') return 0.66f;
    if (c < 0x80) return 0.64f;
    return 1.0f;  // other scripts: wide glyphs
}

}  // namespace

// "Hi" at size 10 is (0.78 + 0.34) * 10 = 11.2, or about 12.1 in bold.
float EstimatedTextWidth(std::string_view utf8, float fontSize, bool bold) {
    float ems = 0;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        uint32_t c = lead;
        size_t length = 1;
        if (lead >= 0xF0) length = 4, c = lead & 0x07;
        else if (lead >= 0xE0) length = 3, c = lead & 0x0F;
        else if (lead >= 0xC0) length = 2, c = lead & 0x1F;
        // Each following byte adds six bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9. The bound on i + k
        // keeps a sequence cut off at the end from reading past the text.
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        if (length == 1 && lead >= 0x80) c = 0xFFFD;
        ems += Advance(c);
        i += length;
    }
    return ems * fontSize * (bold ? 1.08f : 1.0f);
}

void SetTextScale(float scale) { textScale = std::clamp(scale, 0.5f, 2.0f); }
float TextScale() { return textScale; }

TextFitResult FitText(const std::string& content, const Text& look, Vec2 box, const MeasureText& measure,
                      TextCut cut) {
    TextFitResult out;
    const float asked = look.fontSize * textScale;
    const float smallest = asked * std::clamp(look.minScale, 0.1f, 1.0f);
    out.fontSize = asked;
    // With nothing to fit or no way to measure, the content goes back as one line at the requested
    // size, newlines included.
    if (content.empty() || !measure || box.x <= 0 || box.y <= 0) {
        out.lines.push_back(content);
        return out;
    }
    Fitter fit(look, box, measure);

    if (!look.wrap) {
        std::string line = content;
        std::replace(line.begin(), line.end(), '\n', ' ');
        // The height limits the size too, but not below the smallest, so a very low box can still
        // be overrun.
        float size = std::max(smallest, std::min(asked, box.y / kTextLineHeight));
        if (cut == TextCut::End) {
            // Smaller first: the width of a line grows with its font size.
            for (int step = 0; step < 6 && !fit.FitsWidth(line, size) && size > smallest; ++step) {
                const float width = fit.Width(line, size);
                // Width 200 in a box of 100 takes size 20 to 10. Widths need not scale exactly, so
                // the result is measured again, and the 0.98 makes each step at least 2% unless
                // the smallest size stops it.
                size = std::max(smallest, size * std::min(0.98f, box.x / width));
            }
        }
        out.fontSize = size;
        out.shrunk = size < asked - 0.01f;
        if (fit.FitsWidth(line, size)) {
            out.lines.push_back(line);
        } else {
            out.lines.push_back(cut == TextCut::End ? fit.CutEnd(line, size) : fit.CutStart(line, size));
            out.cut = true;
        }
        return out;
    }

    float size = asked;
    std::vector<std::string> lines = fit.Break(content, size);
    while (float(lines.size()) * fit.LineHeight(size) > box.y + 0.01f && size > smallest) {
        size = std::max(smallest, size * 0.92f);
        // Broken afresh at each size, since smaller text puts more words on a line and may need
        // fewer lines.
        lines = fit.Break(content, size);
    }
    out.fontSize = size;
    out.shrunk = size < asked - 0.01f;
    const size_t room = std::max<size_t>(1, size_t(std::floor((box.y + 0.01f) / fit.LineHeight(size))));
    if (lines.size() > room) {
        std::string last = lines[room - 1];
        // Everything hidden is joined to the last visible line before cutting, so the ellipsis
        // comes where the width runs out and not at the earlier word break.
        for (size_t k = room; k < lines.size(); ++k) last += " " + lines[k];
        lines.resize(room);
        lines.back() = fit.CutEnd(last, size);
        out.cut = true;
    }
    out.lines = std::move(lines);
    return out;
}

}  // namespace zentari
