/*
 * Composites a software-drawn pass over a cached backdrop and asks for as little repainting as it
 * can. A clock tick, or a paint at a new scale, calls render(), which lets the delegate prepare
 * its data. It rebuilds the backdrop and its lit copy when the size, scale or light moved, and
 * then takes the cleared or the retained path. The cleared path restores last frame's touched
 * pixels from the lit backdrop, screens the newly touched area and compares rows against a saved
 * copy; the retained path screens only each column's changed rows. Repaint areas are gathered in
 * physical pixels and turned into local coordinates at the end.
 */
#include "visualisation/SoftwareLayerView.h"

#include "visualisation/ImageTiles.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace brellis
{

namespace
{
    /** Screen blend of one colour channel: 1 - (1 - below) x (1 - layer), in 8-bit. */
    forcedinline juce::uint8 screen (juce::uint8 below, std::uint8_t layer) noexcept
    {
        // Rounded integer form of below + layer - below x layer / 255. E.g. 100 and 100 give 200 -
        // 39 = 161, close to the exact 160.8; a black layer (0) returns below unchanged, and 255
        // with 255 stays 255.
        return static_cast<juce::uint8> (below + layer - (below * layer + 127) / 255);
    }
} // namespace

SoftwareLayerView::SoftwareLayerView()
{
    // paint() fills the whole bounds, with the image or with black, which is what lets the view
    // claim to be opaque.
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
    // Paired with removeListener() in the destructor.
    frameClock->addListener (*this);
}

SoftwareLayerView::~SoftwareLayerView()
{
    // Detaching through setLight() makes the old light drop both its listener and its lit-view
    // entry for this view.
    setLight (nullptr);
    frameClock->removeListener (*this);
}

void SoftwareLayerView::setLight (Light* newLight)
{
    // The same light: there is nothing to register again and no backdrop to rebuild.
    if (light == newLight)
        return;

    if (light != nullptr)
    {
        light->removeListener (*this);
        light->removeLitView (*this);
    }

    light = newLight;

    if (light != nullptr)
    {
        light->addListener (*this);
        light->addLitView (*this);
    }

    // The lit state and the light origin decide whether the backdrop is current, so any change of
    // light forces a rebuild.
    lightChanged();
}

void SoftwareLayerView::lightChanged()
{
    invalidateBackdrop();
    repaint();
}

void SoftwareLayerView::setDelegate (Delegate* newDelegate)
{
    delegate = newDelegate;
    // A new delegate must draw even when its prepareFrame() reports no change.
    forceNextFrame = true;
}

void SoftwareLayerView::setBackdropPainter (BackdropPainter painter)
{
    backdropPainter = std::move (painter);
    invalidateBackdrop();
}

void SoftwareLayerView::invalidateBackdrop()
{
    backdropValid = false;
    // Forcing the frame also makes a retained delegate start afresh, not just the backdrop
    // rebuild.
    forceNextFrame = true;
}

void SoftwareLayerView::resized()
{
    // backdropIsCurrent() already catches the new size; forcing the frame also restarts a retained
    // delegate.
    forceNextFrame = true;
}

void SoftwareLayerView::frameClockTicked()
{
    // A view that is not showing skips the whole frame, including prepareFrame() and onFrame.
    if (frameClock->isShowing (*this))
    {
        renderFrame();

        if (onFrame != nullptr)
            onFrame();
    }
}

bool SoftwareLayerView::backdropIsCurrent (int pixelWidth, int pixelHeight, float pixelScale) const
{
    // Current means valid, of the same pixel size and scale, with the same lit state and, when
    // lit, the same light origin for this view.
    if (! backdropValid || backdrop.getWidth() != pixelWidth || backdrop.getHeight() != pixelHeight || backdropScale != pixelScale)
        return false;

    const auto lit = light != nullptr && light->isEnabled();
    return lit == backdropLit && (! lit || light->originOf (*this) == lightOrigin);
}

bool SoftwareLayerView::ensureBackdrop (int pixelWidth, int pixelHeight, float pixelScale)
{
    if (backdropIsCurrent (pixelWidth, pixelHeight, pixelScale))
        return false;

    backdrop = juce::Image (juce::Image::ARGB, std::max (1, pixelWidth), std::max (1, pixelHeight), true);
    composited = juce::Image (juce::Image::ARGB, backdrop.getWidth(), backdrop.getHeight(), true);

    {
        // Scoped so that the Graphics context is released before the backdrop is copied and drawn
        // from below.
        juce::Graphics g (backdrop);
        g.fillAll (juce::Colours::black);
        // The painter draws in local coordinates; this transform maps them onto physical pixels.
        g.addTransform (juce::AffineTransform::scale (pixelScale));

        if (backdropPainter != nullptr)
            backdropPainter (g, getLocalBounds());
    }

    backdropLit = light != nullptr && light->isEnabled();

    if (backdropLit)
    {
        lightOrigin = light->originOf (*this);
        // The light is kept on its own as well as baked into litBackdrop. Restores copy
        // litBackdrop, while screening blends lightImage over each newly composed pixel, and both
        // give the same pixel where the pass is black.
        lightImage = light->render (*this, backdrop.getWidth(), backdrop.getHeight(), pixelScale);
        litBackdrop = backdrop.createCopy();
        juce::Graphics (litBackdrop).drawImageAt (lightImage, 0, 0);
    }
    else
    {
        lightImage = {};
        // Shares the backdrop; leaving lightImage invalid is how the screening code learns there
        // is no light.
        litBackdrop = backdrop;
    }

    // The image now holds the lit backdrop everywhere, so no area counts as touched by an earlier
    // pass.
    composited.clear (composited.getBounds());
    juce::Graphics (composited).drawImageAt (litBackdrop, 0, 0);

    backdropScale = pixelScale;
    backdropValid = true;
    lastTouched = {};

    // Room for the repaint bands of every column or the runs of changed rows, so that no
    // frame grows the list.
    repaintAreas.reserve (static_cast<std::size_t> (std::max (pixelWidth / repaintBandWidth, pixelHeight / unchangedRowsToSplit) + 2));
    return true;
}

bool SoftwareLayerView::renderFrame (float pixelScale)
{
    return render (pixelScale, true);
}

bool SoftwareLayerView::render (float pixelScale, bool requestRepaint)
{
    // The physical size of the view, e.g. a width of 301 at scale 1.25 gives 376.
    const auto pixelWidth = std::max (0, juce::roundToInt (static_cast<float> (getWidth()) * pixelScale));
    const auto pixelHeight = std::max (0, juce::roundToInt (static_cast<float> (getHeight()) * pixelScale));

    if (pixelWidth == 0 || pixelHeight == 0)
        return false;

    // Also true for an invalid backdrop, a changed scale or a changed light, each of which needs
    // everything recomposited.
    const auto sizeChanged = ! backdropIsCurrent (pixelWidth, pixelHeight, pixelScale);
    // prepareFrame() runs on every call that reaches this line, even when the frame is then
    // skipped, so the delegate reads each call's data.
    const auto dataChanged = delegate != nullptr && delegate->prepareFrame (pixelWidth, pixelHeight);

    if (! (dataChanged || sizeChanged || forceNextFrame))
        return false;

    const auto retained = delegate != nullptr && delegate->drawsRetained();
    // A retained delegate keeps the pixels of its last frame, so it must start afresh when forced
    // or when the view has just switched between retained and cleared drawing.
    const auto startAfresh = forceNextFrame || retained != lastFrameRetained;
    forceNextFrame = false;
    // Returns true only when it rebuilt the images, which also resets lastTouched.
    const auto backdropRebuilt = ensureBackdrop (pixelWidth, pixelHeight, pixelScale);

    // Room to keep every row of a view drawn afresh, so that no frame grows it.
    if (backdropRebuilt && ! retained)
        keptRows.reserve (static_cast<std::size_t> (pixelWidth) * static_cast<std::size_t> (pixelHeight) * sizeof (juce::PixelARGB));

    // Each frame reports only its own areas; the reserved capacity stays.
    repaintAreas.clear();

    if (retained)
        drawRetained (pixelWidth, pixelHeight, startAfresh, sizeChanged || backdropRebuilt);
    else
        drawCleared (pixelWidth, pixelHeight, sizeChanged);

    lastFrameRetained = retained;

    // Converted in place from physical pixels once the drawing code has filled the list.
    for (auto& area : repaintAreas)
        area = toLocal (area);

    // paint() passes false, since it is already painting the whole view.
    if (requestRepaint)
        for (const auto& area : repaintAreas)
            repaint (area);

    return true;
}

void SoftwareLayerView::drawCleared (int pixelWidth, int pixelHeight, bool sizeChanged)
{
    // After retained drawing the pass knows only each column's changed rows, not a touched area,
    // so begin() could not tell what to clear. Clearing it here and counting the whole image as
    // last touched makes every pixel restored and compared.
    if (lastFrameRetained)
    {
        // A retained pass remembers only what changed last: clear all of it.
        pass.beginRetained (pixelWidth, pixelHeight, true);
        lastTouched = composited.getBounds();
    }

    // The size is unchanged after the branch above, so this clears only what the last cleared pass
    // touched and resets the touched area.
    pass.begin (pixelWidth, pixelHeight);

    if (delegate != nullptr)
        delegate->draw (pass);

    const auto touched = pass.getTouchedArea();
    // The pixels that may differ from the last frame: what the last pass touched (now restored)
    // and what this one touches (now screened). A new backdrop makes it the whole image.
    const auto dirty = sizeChanged ? composited.getBounds() : lastTouched.getUnion (touched);
    const auto compareRows = ! sizeChanged && ! dirty.isEmpty();

    // Saved before any pixel is rewritten, so that addChangedRows() compares old and new rows over
    // the same area.
    if (compareRows)
        keepRows (dirty);

    // What the last pass touched and this one does not goes back to the backdrop; the
    // touched area is the backdrop screened with the pass.
    const auto keep = touched.getIntersection (lastTouched);

    // The two areas do not meet, so all of last frame's area goes back to the backdrop.
    if (keep.isEmpty())
    {
        restoreFromBackdrop (lastTouched);
    }
    else
    {
        // Four strips of lastTouched around keep: above it, below it, then left and right of it
        // within its rows. Pixels inside keep are left to screenPassOver(), so none is written
        // twice.
        restoreFromBackdrop (lastTouched.withBottom (keep.getY()));
        restoreFromBackdrop (lastTouched.withTop (keep.getBottom()));
        restoreFromBackdrop (keep.withX (lastTouched.getX()).withRight (keep.getX()));
        restoreFromBackdrop (keep.withX (keep.getRight()).withRight (lastTouched.getRight()));
    }

    screenPassOver (touched);
    lastTouched = touched;

    // Without a comparison (a new backdrop or an empty dirty area), the whole dirty area is
    // repainted.
    if (compareRows)
        addChangedRows (dirty);
    else if (! dirty.isEmpty())
        repaintAreas.push_back (dirty);
}

void SoftwareLayerView::keepRows (juce::Rectangle<int> area)
{
    // The same clipping as in addChangedRows(), so both index keptRows with the same row size.
    area = area.getIntersection (composited.getBounds());
    const auto rowBytes = static_cast<std::size_t> (area.getWidth()) * sizeof (juce::PixelARGB);
    // Resized even for an empty area; the reservation made in render() keeps this from allocating
    // for any area within the image.
    keptRows.resize (rowBytes * static_cast<std::size_t> (area.getHeight()));

    if (area.isEmpty())
        return;

    const juce::Image::BitmapData source (composited, area.getX(), area.getY(), area.getWidth(), area.getHeight(), juce::Image::BitmapData::readOnly);

    for (int y = 0; y < area.getHeight(); ++y)
        std::memcpy (keptRows.data() + rowBytes * static_cast<std::size_t> (y), source.getLinePointer (y), rowBytes);
}

void SoftwareLayerView::addChangedRows (juce::Rectangle<int> area)
{
    area = area.getIntersection (composited.getBounds());

    if (area.isEmpty())
        return;

    const auto rowBytes = static_cast<std::size_t> (area.getWidth()) * sizeof (juce::PixelARGB);
    const juce::Image::BitmapData now (composited, area.getX(), area.getY(), area.getWidth(), area.getHeight(), juce::Image::BitmapData::readOnly);

    // Runs of changed rows, joined across short gaps of unchanged ones.
    auto runStart = -1, runEnd = -1;

    const auto addRun = [&]
    {
        if (runStart >= 0)
            repaintAreas.push_back ({ area.getX(), area.getY() + runStart, area.getWidth(), runEnd - runStart });
    };

    for (int y = 0; y < area.getHeight(); ++y)
    {
        if (std::memcmp (keptRows.data() + rowBytes * static_cast<std::size_t> (y), now.getLinePointer (y), rowBytes) == 0)
            continue;

        // The gap rule: changes at rows 3-4 and 10 make one run 3..11 (10 - 5 = 5 < 16), while a
        // change at row 30 then starts a new run (30 - 11 = 19).
        if (runStart >= 0 && y - runEnd < unchangedRowsToSplit)
        {
            runEnd = y + 1;
            continue;
        }

        // Pushes the previous run, if there is one, before starting a new run at this row.
        addRun();
        runStart = y;
        runEnd = y + 1;
    }

    // The last run is still open when the loop ends.
    addRun();
}

void SoftwareLayerView::drawRetained (int pixelWidth, int pixelHeight, bool clear, bool compositeAll)
{
    pass.beginRetained (pixelWidth, pixelHeight, clear);
    // render() takes this path only after delegate->drawsRetained() returned true, so delegate is
    // non-null here.
    delegate->draw (pass);

    // A cleared pass or a new backdrop changes every pixel of the image.
    if (compositeAll || pass.isFresh())
    {
        screenPassOver (composited.getBounds());
        // The whole image counts as touched, so that a later cleared frame restores all of it.
        lastTouched = composited.getBounds();
        repaintAreas.push_back (composited.getBounds());
        return;
    }

    // Otherwise only the changed rows of each column are composed over the backdrop.
    screenChangedRowsOver();

    // The changed rows of each band of columns as one rectangle.
    const auto width = std::min (pass.getWidth(), composited.getWidth());

    // E.g. a 200-column image gives bands 0-64, 64-128, 128-192 and 192-200; each is repainted
    // from the highest changed top to the lowest changed bottom among its columns.
    for (int band = 0; band < width; band += repaintBandWidth)
    {
        auto top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
        const auto end = std::min (width, band + repaintBandWidth);

        for (int x = band; x < end; ++x)
        {
            const auto rows = pass.getChangedRows (x);
            top = std::min (top, rows.first);
            bottom = std::max (bottom, rows.second);
        }

        // Columns with no change keep top at int max and bottom at int min, so a band without
        // changes adds nothing.
        if (top < bottom)
            repaintAreas.push_back (juce::Rectangle<int>::leftTopRightBottom (band, top, end, bottom));
    }
}

void SoftwareLayerView::restoreFromBackdrop (juce::Rectangle<int> area)
{
    area = area.getIntersection (composited.getBounds());

    if (area.isEmpty())
        return;

    // Copied from the lit backdrop, which is what a black pass pixel composes to.
    const juce::Image::BitmapData source (litBackdrop, area.getX(), area.getY(), area.getWidth(), area.getHeight(), juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target (composited, area.getX(), area.getY(), area.getWidth(), area.getHeight(), juce::Image::BitmapData::writeOnly);

    // Copied line by line, since each image is addressed through its own line stride.
    for (int y = 0; y < area.getHeight(); ++y)
        std::memcpy (target.getLinePointer (y), source.getLinePointer (y), static_cast<std::size_t> (area.getWidth() * source.pixelStride));
}

void SoftwareLayerView::screenPassOver (juce::Rectangle<int> area)
{
    // Also clipped to the pass, which is read by row and column.
    area = area.getIntersection (composited.getBounds()).getIntersection ({ pass.getWidth(), pass.getHeight() });

    if (area.isEmpty())
        return;

    const juce::Image::BitmapData below (backdrop, area.getX(), area.getY(), area.getWidth(), area.getHeight(), juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target (composited, area.getX(), area.getY(), area.getWidth(), area.getHeight(), juce::Image::BitmapData::writeOnly);
    // When unlit, the backdrop stands in as the source of lights and is never read.
    const auto lit = lightImage.isValid();
    const juce::Image::BitmapData lights (lit ? lightImage : backdrop, area.getX(), area.getY(), area.getWidth(), area.getHeight(), juce::Image::BitmapData::readOnly);

    for (int y = 0; y < area.getHeight(); ++y)
    {
        const auto* under = reinterpret_cast<const juce::PixelARGB*> (below.getLinePointer (y));
        auto* line = reinterpret_cast<juce::PixelARGB*> (target.getLinePointer (y));
        const auto* source = pass.row (area.getY() + y) + area.getX();
        const auto* lightLine = reinterpret_cast<const juce::PixelARGB*> (lights.getLinePointer (y));

        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto& u = under[x];
            const auto& s = source[x];
            // The backdrop is opaque, so its premultiplied components are its colour.
            line[x].setARGB (255, screen (u.getRed(), s.r), screen (u.getGreen(), s.g), screen (u.getBlue(), s.b));

            // Lays the light over the screened pixel, which matches the lit backdrop where the
            // pass is black.
            if (lit)
                line[x].blend (lightLine[x]);
        }
    }
}

void SoftwareLayerView::screenChangedRowsOver()
{
    const auto width = std::min (pass.getWidth(), composited.getWidth());
    const auto height = std::min (pass.getHeight(), composited.getHeight());

    if (width <= 0 || height <= 0)
        return;

    const juce::Image::BitmapData below (backdrop, 0, 0, width, height, juce::Image::BitmapData::readOnly);
    // readWrite, because only the changed pixels are written and the others must keep their
    // values.
    juce::Image::BitmapData target (composited, 0, 0, width, height, juce::Image::BitmapData::readWrite);
    const auto lit = lightImage.isValid();
    const juce::Image::BitmapData lights (lit ? lightImage : backdrop, 0, 0, width, height, juce::Image::BitmapData::readOnly);

    for (int x = 0; x < width; ++x)
    {
        const auto rows = pass.getChangedRows (x);
        // Clipped to the shared height; a column with no change has from >= to and is skipped.
        const auto from = std::max (0, rows.first), to = std::min (height, rows.second);

        for (int y = from; y < to; ++y)
        {
            const auto& u = *reinterpret_cast<const juce::PixelARGB*> (below.getPixelPointer (x, y));
            const auto& s = pass.at (x, y);
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (target.getPixelPointer (x, y));
            pixel->setARGB (255, screen (u.getRed(), s.r), screen (u.getGreen(), s.g), screen (u.getBlue(), s.b));

            if (lit)
                pixel->blend (*reinterpret_cast<const juce::PixelARGB*> (lights.getPixelPointer (x, y)));
        }
    }
}

juce::Rectangle<int> SoftwareLayerView::toLocal (juce::Rectangle<int> pixelArea) const
{
    // Falls back to 1 before any backdrop has been built.
    const auto scale = backdropScale > 0.0f ? backdropScale : 1.0f;
    // E.g. at scale 2 the pixel area (3, 5, 4, 2) becomes (1.5, 2.5, 2, 1) and then (1, 2, 3, 2),
    // rounded outward so that no changed pixel is left out.
    return pixelArea.toFloat().transformedBy (juce::AffineTransform::scale (1.0f / scale)).getSmallestIntegerContainer();
}

void SoftwareLayerView::paint (juce::Graphics& g)
{
    // The scale of the context that is actually painting sets the image size, and the clock then
    // reuses it.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // A new scale or an invalid backdrop is rendered here, before drawing, so the image matches
    // what is being painted.
    if (scale != lastPixelScale || ! backdropValid)
    {
        lastPixelScale = scale;
        forceNextFrame = true;
        render (scale, false);
    }

    // The image in physical pixels is drawn to fill the local bounds.
    if (composited.isValid())
        drawImageInTiles (g, composited, getLocalBounds().toFloat(), composited.getBounds());
    else
        g.fillAll (juce::Colours::black);
}

} // namespace brellis
