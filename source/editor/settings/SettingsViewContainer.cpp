/*
 * Assembles the settings page body from two optional parts. One is an LFE section (heading, line
 * and channel toggles), shown only while the main bus has enough channels. The other is a "Show
 * width" switch bound to the plug-in state. The container holds the shared list and state and
 * keeps a reference to a raw-created Content that SettingsView owns. A subscription to the list
 * re-runs rebuild, which adds, refreshes or removes the section; a second one mirrors the state's
 * showWidth into the switch.
 */
#include "editor/settings/SettingsViewContainer.h"

#include "bridge/ObservableState.h"
#include "editor/toolkit/Layout.h"
#include "editor/toolkit/Palette.h"
#include "editor/toolkit/TextView.h"
#include "editor/toolkit/TolvaneLookAndFeel.h"

namespace brellis
{

/** The LFE section: heading, line and toggles in a centred column; its tooltip covers it
    all. */
class SettingsViewContainer::Section : public juce::Component,
                                       public juce::SettableTooltipClient
{
public:
    explicit Section (std::shared_ptr<ObservableChannelList> mainBus)
        : heading (headingText, juce::Font (headingFontSize, juce::Font::bold), juce::Colours::white, juce::Justification::centred),
          line (lineText, TolvaneLookAndFeel::bodyFont(), juce::Colours::white, juce::Justification::centred),
          select (std::move (mainBus))
    {
        setTooltip (tooltipText);
        addAndMakeVisible (heading);
        addAndMakeVisible (line);
        addAndMakeVisible (select);
    }

    /** The column's height at the width. */
    float naturalHeight (float width) const
    {
        float height = 0.0f;
        for (const auto& r : column (width))
            height = r.getBottom();
        return height;
    }

    void resized() override
    {
        const auto width = (float) getWidth();
        // Leftover height is split above and below so the column sits vertically centred; when the
        // section is shorter than its column the offset clamps to zero and the column starts at
        // the top.
        const auto offset = juce::jmax (0.0f, ((float) getHeight() - naturalHeight (width)) * 0.5f);
        const auto rects = column (width);

        heading.setBounds (rects[0].translated (0.0f, offset).toNearestInt());
        line.setBounds (rects[1].translated (0.0f, offset).toNearestInt());
        select.setBounds (rects[2].translated (0.0f, offset).toNearestInt());
    }

    TextView heading, line;
    LFESelect select;

private:
    std::vector<juce::Rectangle<float>> column (float width) const
    {
        // Text heights are rounded up to whole pixels.
        const auto headingHeight = std::ceil (juce::Font (headingFontSize, juce::Font::bold).getHeight());
        const auto lineHeight = std::ceil (TolvaneLookAndFeel::bodyFont().getHeight());
        // The column's height depends on the width through the toggles' row count, so
        // naturalHeight and resized both rebuild it from the current width.
        return layoutStack ({ 0.0f, 0.0f, width, 0.0f },
                            { StackItem::fixed (headingHeight), StackItem::fixed (lineHeight), StackItem::fixed (select.heightForWidth (width)) },
                            Axis::vertical, sectionSpacing);
    }
};

/** The page's body: it measures its own height H and frames the section to 0.4 H, or to
    its column with a gap above and below when that is taller (many toggles), with a
    divider under it. */
class SettingsViewContainer::Content : public juce::Component
{
public:
    Content() { setInterceptsMouseClicks (false, true); }

    void show (std::shared_ptr<ObservableChannelList> mainBus)
    {
        // Example: a six-channel bus shows the section, while a two-channel bus removes it.
        const auto wanted = mainBus != nullptr && mainBus->size() >= minChannelsForLFESelection;

        if (wanted && section == nullptr)
        {
            // The list is handed to a section only when one is created; later calls just refresh
            // the existing toggles and lay out again, since their row count may have changed.
            section = std::make_unique<Section> (std::move (mainBus));
            addAndMakeVisible (*section);
            resized();
        }
        else if (wanted)
        {
            section->select.refresh();
            resized();
        }
        else if (section != nullptr)
        {
            removeChildComponent (section.get());
            section.reset();
            resized();
        }

        // The divider moves with the section, so the body is repainted in every case.
        repaint();
    }

    juce::Rectangle<float> dividerBounds() const
    {
        if (section == nullptr)
            return {};

        // The divider sits directly under the section, across the full width.
        return { 0.0f, (float) section->getBottom(), (float) getWidth(), dividerThickness };
    }

    void showWidthSwitch (std::shared_ptr<ObservablePluginState> state)
    {
        // Without a state no switch is created and showWidth stays null.
        if (state == nullptr)
            return;

        showWidth = std::make_unique<juce::ToggleButton> (showWidthText);
        showWidth->setTooltip (showWidthTooltip);
        showWidth->setColour (juce::ToggleButton::textColourId, juce::Colours::white);
        showWidth->setColour (juce::ToggleButton::tickColourId, juce::Colours::white);
        showWidth->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        showWidth->setToggleState (state->showWidth(), juce::dontSendNotification);
        // The lambda holds the state only weakly, so it never keeps the state alive; once the
        // state is gone a click changes nothing.
        showWidth->onClick = [weak = std::weak_ptr<ObservablePluginState> (state), button = showWidth.get()]
        {
            if (auto s = weak.lock())
                s->setShowWidth (button->getToggleState());
        };
        addAndMakeVisible (*showWidth);
        resized();
    }

    void paint (juce::Graphics& g) override
    {
        if (section != nullptr)
        {
            g.setColour (Palette::darkGray());
            g.fillRect (dividerBounds());
        }
    }

    void resized() override
    {
        const auto width = (float) getWidth();
        auto top = 0.0f;

        if (section != nullptr)
        {
            // Example: a content 200 high gives 0.4 × 200 = 80, unless the column plus
            // sectionSpacing above and below is taller.
            const auto height = juce::jmax (sectionHeightFactor * (float) getHeight(), section->naturalHeight (width) + 2.0f * sectionSpacing);
            section->setBounds (juce::Rectangle<float> (width, height).toNearestInt());
            // The switch starts one spacing below the divider, or at the top when there is no
            // section.
            top = height + dividerThickness + sectionSpacing;
        }

        if (showWidth != nullptr)
            showWidth->setBounds (juce::Rectangle<float> ((width - toggleWidth) * 0.5f, top, toggleWidth, toggleHeight).toNearestInt());
    }

    std::unique_ptr<Section> section;
    std::unique_ptr<juce::ToggleButton> showWidth;
};

// content is created raw so its reference binds before view takes ownership of it; the members
// initialise in declaration order, so mainBus and pluginState are ready before the body. Closing
// asks the navigator for ModalPath::none.
SettingsViewContainer::SettingsViewContainer (std::shared_ptr<ObservableChannelList> mainBusToUse, Navigator& navigator,
                                              std::shared_ptr<ObservablePluginState> pluginStateToUse)
    : mainBus (std::move (mainBusToUse)),
      pluginState (std::move (pluginStateToUse)),
      content (*new Content()),
      view ([&navigator] { navigator.navigate (ModalPath::none, false); }, std::unique_ptr<juce::Component> (&content))
{
    addAndMakeVisible (view);

    // Without a list there is no subscription, and rebuild keeps the section absent.
    if (mainBus != nullptr)
        subscription = mainBus->willChange().subscribe ([this] (const ModelChange&) { rebuild(); });

    content.showWidthSwitch (pluginState);

    if (pluginState != nullptr)
        stateSubscription = pluginState->willChange().subscribe ([this] (const ModelChange&)
        {
            // dontSendNotification keeps the mirrored value from being reported as a click and
            // written back.
            if (content.showWidth != nullptr)
                content.showWidth->setToggleState (pluginState->showWidth(), juce::dontSendNotification);
        });

    // Builds the section's first state from the current list.
    rebuild();
}

juce::ToggleButton* SettingsViewContainer::getShowWidthToggle() const noexcept { return content.showWidth.get(); }

juce::Component* SettingsViewContainer::getLFESection() const noexcept { return content.section.get(); }

LFESelect* SettingsViewContainer::getLFESelect() const noexcept
{
    return content.section != nullptr ? &content.section->select : nullptr;
}

void SettingsViewContainer::rebuild()
{
    content.show (mainBus);
}

void SettingsViewContainer::resized()
{
    view.setBounds (getLocalBounds());
}

} // namespace brellis
