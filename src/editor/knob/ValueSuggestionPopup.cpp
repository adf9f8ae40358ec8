/*
 * Builds the popup of clickable suggested values and works out which values to suggest. showFor
 * keeps at most twenty values, sizes a grid of up to five rows per column, and labels each visible
 * button with a given text or a formatted number. It then tries four regions around the anchor and
 * the keep-clear area and keeps the fitting position whose centre lies nearest the anchor's
 * centre. A click goes through chooseValue, which copies the apply function, dismisses the popup
 * and only then calls the copy. makeValueSuggestions picks candidates by suffix, filters them
 * through addSuggestionValue, then sorts and caps them.
 */
#include "editor/knob/ValueSuggestionPopup.h"

#include "look/ComponentProperties.h"
#include "look/UiStyle.h"

#include <algorithm>
#include <cmath>

namespace ruvello::editor
{

namespace
{
    constexpr std::uint64_t backgroundCacheBytes = 1024 * 1024;
    // Two values closer than this count as one, and a value this far outside the range still
    // counts as inside it.
    constexpr double sameValueTolerance = 1.0e-6;

    // Offered when the suffix contains "ms"; only the entries inside the range survive
    // addSuggestionValue.
    constexpr double millisecondLadder[] { 0.1, 0.5, 1, 2, 5, 10, 15, 20, 25, 30, 40, 50, 75,
                                           100, 125, 150, 200, 250, 300, 400, 500, 750, 1000, 2000 };
    constexpr double hertzLadder[] { 0.1, 0.5, 1, 2, 3, 4, 5, 6, 7.5, 8, 10, 12 };

    juce::String suggestionText (double v, const juce::String& suffix)
    {
        // A value within 1e-7 of zero prints as a plain 0, with no sign and no stray fraction.
        if (std::abs (v) < 1.0e-7)
            v = 0.0;

        // Whole values get no decimals and others get one: 12.0 with " ms" gives "12 ms", and 7.5
        // gives "7.5 ms".
        const auto decimals = std::abs (v - std::round (v)) < 1.0e-7 ? 0 : 1;
        return juce::String (v, decimals) + suffix;
    }

    /** One placement candidate: the popup's position in a region. */
    struct Candidate
    {
        int x = 0, y = 0;
        // Stays false until some region can hold the whole popup.
        bool fits = false;
    };
} // namespace

//==============================================================================
ValueSuggestionPopup::ValueSuggestionPopup()
    : backgroundCache (backgroundCacheBytes, juce::Graphics::highResamplingQuality)
{
    setVisible (false);
    // The popup and its buttons never take the keyboard focus, so clicking a suggestion does not
    // pull the focus from where it is.
    setWantsKeyboardFocus (false);

    for (int i = 0; i < maxValues; ++i)
    {
        auto& button = buttons[static_cast<size_t> (i)];
        button.getProperties().set (propertyKeys::noButtonShadow, true);
        button.setWantsKeyboardFocus (false);
        button.setMouseClickGrabsKeyboardFocus (false);
        // The value is applied on the press itself, not on the release.
        button.setTriggeredOnMouseDown (true);
        // Each button captures its own index; chooseValue rejects an index that is no longer
        // shown.
        button.onClick = [this, i] { chooseValue (i); };
        addChildComponent (button);
    }
}

ValueSuggestionPopup::~ValueSuggestionPopup() = default;

void ValueSuggestionPopup::showFor (juce::Component& anchor, const std::vector<double>& valuesToShow, const juce::String& suffix,
                                   ApplyFunction apply, const juce::StringArray& textsToShow, juce::Rectangle<int> keepClear)
{
    getProperties().set (propertyKeys::ruvelloSmoothFollowGlyphs, usesSmoothFollowGlyphs (&anchor));

    // Texts are cut to the same count, so any values beyond the given texts are labelled with
    // formatted numbers.
    const auto kept = std::min (valuesToShow.size(), static_cast<size_t> (maxValues));
    values.assign (valuesToShow.begin(), valuesToShow.begin() + static_cast<std::ptrdiff_t> (kept));
    texts.clear();

    for (int i = 0; i < juce::jmin (textsToShow.size(), static_cast<int> (kept)); ++i)
        texts.add (textsToShow[i]);

    shownCount = static_cast<int> (kept);
    // The action is stored before the early return below; dismiss then clears it again.
    applyChoice = std::move (apply);

    auto* parent = getParentComponent();

    if (shownCount == 0 || parent == nullptr)
    {
        dismiss();
        return;
    }

    // For 12 values, rowsPerColumn is 5 and columns is (12 + 4) / 5 = 3, filled column by column.
    rowsPerColumn = juce::jmin (shownCount, maxRows);
    columns = (shownCount + maxRows - 1) / maxRows;
    columnWidth = suffix.contains ("ms") ? 72 : 58;

    for (int i = 0; i < maxValues; ++i)
    {
        auto& button = buttons[static_cast<size_t> (i)];
        button.setVisible (i < shownCount);

        if (i < shownCount)
            button.setButtonText (i < texts.size() ? texts[i] : suggestionText (values[static_cast<size_t> (i)], suffix));
    }

    // Placement: beside the anchor and the area to keep clear, nearest the
    // anchor's centre, never outside a 5-pixel margin of the parent.
    const auto anchorArea = parent->getLocalArea (&anchor, anchor.getLocalBounds());
    const auto keepEmpty = keepClear.getWidth() < 1 || keepClear.getHeight() < 1;
    const auto anchorEmpty = anchorArea.getWidth() < 1 || anchorArea.getHeight() < 1;
    // The union is used when both rectangles are non-empty; otherwise whichever one is non-empty
    // is used.
    const auto clear = keepEmpty ? anchorArea : (anchorEmpty ? keepClear : anchorArea.getUnion (keepClear));

    // The usable width and height inside the margins, never negative.
    const auto mw = juce::jmax (0, parent->getWidth() - 2 * margin);
    const auto mh = juce::jmax (0, parent->getHeight() - 2 * margin);
    // Example: 12 values with an "ms" suffix give 3 * 72 + 10 = 226 by 5 * 23 + 10 = 125 pixels.
    const auto popupWidth = columns * columnWidth + 2 * margin;
    const auto popupHeight = rowsPerColumn * rowHeight + 2 * margin;

    // These are the edges just outside the clear area, clamped into the margin band so the regions
    // below stay inside the parent.
    const auto rightX = juce::jlimit (margin, mw + margin, clear.getRight() + margin);
    const auto leftX = juce::jlimit (margin, mw + margin, clear.getX() - margin);
    const auto belowY = juce::jlimit (margin, mh + margin, clear.getBottom() + margin);
    const auto aboveY = juce::jlimit (margin, mh + margin, clear.getY() - margin);

    enum class Side { right, left, below, above };

    struct Region
    {
        juce::Rectangle<int> area;
        Side side;
    };

    // The four regions lie right of, left of, below and above the clear area, each spanning the
    // parent's full other dimension. A side with no room gets zero size, and nothing fits there.
    const Region regions[] {
        { { rightX, margin, juce::jmax (0, mw - rightX + margin), mh }, Side::right },
        { { margin, margin, juce::jmax (0, leftX - margin), mh }, Side::left },
        { { margin, belowY, mw, juce::jmax (0, mh - belowY + margin) }, Side::below },
        { { margin, margin, mw, juce::jmax (0, aboveY - margin) }, Side::above },
    };

    // Distance is measured from the anchor's centre, not from the centre of the union.
    const auto cx = anchorArea.getX() + anchorArea.getWidth() / 2;
    const auto cy = anchorArea.getY() + anchorArea.getHeight() / 2;

    Candidate best;
    double bestDistance = 0.0;

    for (const auto& region : regions)
    {
        const auto& r = region.area;

        if (popupWidth > r.getWidth() || popupHeight > r.getHeight())
            continue;

        Candidate c;
        c.fits = true;

        if (region.side == Side::right || region.side == Side::left)
        {
            c.x = region.side == Side::right ? r.getX() : r.getRight() - popupWidth;
            // Beside the area, the popup hugs its edge and is centred vertically on the anchor,
            // clamped to stay within the region.
            c.y = juce::jlimit (r.getY(), r.getBottom() - popupHeight, cy - popupHeight / 2);
        }
        else
        {
            c.y = region.side == Side::below ? r.getY() : r.getBottom() - popupHeight;
            c.x = juce::jlimit (r.getX(), r.getRight() - popupWidth, cx - popupWidth / 2);
        }

        const auto dx = (c.x + popupWidth / 2.0) - cx;
        const auto dy = (c.y + popupHeight / 2.0) - cy;
        // A squared distance is enough for comparing candidates. On a tie the earlier region wins,
        // in the order right, left, below, above.
        const auto distance = dx * dx + dy * dy;

        if (! best.fits || distance < bestDistance)
        {
            best = c;
            bestDistance = distance;
        }
    }

    if (! best.fits)
    {
        setVisible (false);
        applyChoice = nullptr;
        texts.clear();
        return;
    }

    setBounds (best.x, best.y, popupWidth, popupHeight);
    // setBounds calls resized only when the size changes; a new count of buttons of the same size
    // still needs laying out.
    resized();
    setVisible (true);
    // Brings the popup above its siblings without taking the focus.
    toFront (false);
}

void ValueSuggestionPopup::dismiss()
{
    setVisible (false);
    applyChoice = nullptr;
    texts.clear();
}

void ValueSuggestionPopup::chooseValue (int index)
{
    if (index < 0 || index >= shownCount || index >= static_cast<int> (values.size()))
        return;

    const auto v = values[static_cast<size_t> (index)];
    // The function is copied first because dismiss clears applyChoice. Applying after hiding also
    // means anything the callback does to the popup is not undone by the dismissal.
    auto apply = applyChoice;
    dismiss();

    if (apply != nullptr)
        apply (v);
}

void ValueSuggestionPopup::resized()
{
    // Index i goes to column i / rowsPerColumn and row i % rowsPerColumn. With 5 rows, button 7
    // sits in column 1, row 2. Each button is 2 pixels smaller to leave a gap.
    for (int i = 0; i < shownCount; ++i)
        buttons[static_cast<size_t> (i)].setBounds (margin + (i / rowsPerColumn) * columnWidth,
                                                    margin + (i % rowsPerColumn) * rowHeight,
                                                    juce::jmax (0, columnWidth - 2), rowHeight - 2);
}

void ValueSuggestionPopup::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();
    backgroundCache.drawCached (g, getLocalBounds(), "suggestions",
                                [width, height] (juce::Graphics& bg) { paintBackground (bg, width, height); });
}

void ValueSuggestionPopup::paintBackground (juce::Graphics& g, int width, int height)
{
    // The half-pixel inset and the size minus one keep the 1-pixel outline on pixel centres and
    // inside the bounds.
    const auto w = static_cast<float> (juce::jmax (0, width - 1));
    const auto h = static_cast<float> (juce::jmax (0, height - 1));
    const juce::Rectangle<float> area (0.5f, 0.5f, w, h);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff7f4ee), 0.5f, 0.5f,
                                             juce::Colour (0xffeee9e1), 0.5f, h + 0.5f, false));
    g.fillRoundedRectangle (area, 10.0f);
    g.setColour (juce::Colour (0xff151615));
    g.drawRoundedRectangle (area, 10.0f, 1.0f);
}

//==============================================================================
void addSuggestionValue (std::vector<double>& list, double rangeStart, double rangeEnd, double v)
{
    if (v < rangeStart - sameValueTolerance || v > rangeEnd + sameValueTolerance)
        return;

    // A linear check; the value added first wins over any later near-duplicate.
    for (const auto listed : list)
        if (std::abs (listed - v) <= sameValueTolerance)
            return;

    list.push_back (v);
}

std::vector<double> makeValueSuggestions (double a, double b, const juce::String& suffix)
{
    std::vector<double> list;
    const auto add = [&] (double v) { addSuggestionValue (list, a, b, v); };

    if (suffix.contains ("%"))
    {
        // Nonzero multiples of ten in the range: -25..30 starts at ceil(-2.5) * 10 = -20 and gives
        // -20, -10, 10, 20, 30.
        for (auto e = std::ceil (a / 10.0) * 10.0; e <= b + sameValueTolerance; e += 10.0)
            if (std::abs (e) > sameValueTolerance)
                add (e);
    }
    else if (suffix.contains ("dB"))
    {
        const auto span = b - a;
        // The step grows with the span: -60..0 spans 60, so it steps by 6, and both ends are
        // always offered.
        const auto step = span <= 20.0 ? 2.0 : (span <= 42.0 ? 3.0 : 6.0);
        add (a);

        for (auto f = std::ceil (a / step) * step; f <= b + sameValueTolerance; f += step)
            add (f);

        add (b);
    }
    else if (suffix.contains ("ms"))
    {
        add (a);

        for (const auto v : millisecondLadder)
            add (v);

        add (b);
    }
    else if (suffix.contains ("Hz"))
    {
        add (a);

        for (const auto v : hertzLadder)
            add (v);

        add (b);
    }
    else
    {
        // Ten evenly spaced points from a tenth of the way up to b; a itself is not offered. For
        // example, 0..1 gives 0.1 to 1.0.
        for (int i = 1; i <= 10; ++i)
            add (a + (b - a) / 10.0 * i);
    }

    std::sort (list.begin(), list.end());

    // The lowest values are kept. For 0..2000 ms, 25 candidates are cut to 20, dropping 400, 500,
    // 750, 1000 and 2000.
    if (list.size() > static_cast<size_t> (ValueSuggestionPopup::maxValues))
        list.resize (static_cast<size_t> (ValueSuggestionPopup::maxValues));

    return list;
}

double choiceIndexFromText (const juce::StringArray& names, const juce::String& text)
{
    // indexOf gives -1 for unknown text, and jmax turns that into the first name.
    return static_cast<double> (juce::jmax (0, names.indexOf (text.trim())));
}

juce::String choiceTextFromIndex (const juce::StringArray& names, double v)
{
    if (names.isEmpty())
        return {};

    // Rounds to the nearest index and clamps it: 2.6 with three names gives index 2.
    const auto i = juce::roundToInt (v);
    return names[i < 0 ? 0 : juce::jmin (i, names.size() - 1)];
}

} // namespace ruvello::editor
