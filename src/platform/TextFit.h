#pragma once
// The one rule every text element follows to stay inside its box.
//
// A one-line text (Text::wrap false, the default) that is too wide is first drawn smaller, down
// to Text::minScale of its size, and when even that is too wide it is cut and ends in "…".
// A text that wraps is broken into lines between words (inside a word only when the word alone
// is wider than the box); when the lines are too tall they too are drawn smaller, and when that
// is not enough the last line that fits is cut and ends in "…". Nothing is ever drawn outside the
// box. Input fields keep their end in view instead: a long entry is cut at its start.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"
#include "platform/NodeParts.h"

namespace zentari {

// Width of a line of text at a font size, both in the same units (reference pixels).
using MeasureText = std::function<float(std::string_view utf8, float fontSize, bool bold)>;

struct TextFitResult {
    std::vector<std::string> lines;  // what to draw, top to bottom
    float fontSize = 0;              // the size to draw them at
    bool shrunk = false;             // drawn smaller than asked
    bool cut = false;                // some of the text is not shown
};

enum class TextCut { End, Start };

// Every text is asked for at its size times this scale (the player's large-text switch); the
// rule then fits the scaled size as it fits any other. 1 by default. Frame thread only.
void SetTextScale(float scale);
float TextScale();

// Line height of the rule, as a share of the font size.
constexpr float kTextLineHeight = 1.17f;

// A width estimate from DejaVu Sans's advance widths, kept on the wide side: what the headless
// host lays text out with, where no font is opened.
float EstimatedTextWidth(std::string_view utf8, float fontSize, bool bold);

TextFitResult FitText(const std::string& content, const Text& look, Vec2 box, const MeasureText& measure,
                      TextCut cut = TextCut::End);

}  // namespace zentari
