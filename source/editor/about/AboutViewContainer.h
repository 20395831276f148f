#pragma once

#include "editor/about/AboutView.h"
#include "editor/toolkit/Binding.h"
#include "editor/toolkit/TextView.h"

namespace brellis
{

/** The product's about modal: the product name and version, the acknowledgement of the
    plug-in technologies, the maker's notice and the developers (both from AUTHORS).
    "close" sets showsAboutModal to false; the backdrop does not close it. */
class AboutViewContainer : public juce::Component
{
public:
    static constexpr const char* acknowledgement = "ASIO Interface Technology and VST Plugin Technology by Steinberg Media Technologies GmbH";

    /** The product name and the version under it, aligned to the leading edge. */
    class ProductView : public juce::Component
    {
    public:
        static constexpr float nameWidth = 250.0f;
        static constexpr float spacing = 8.0f;

        explicit ProductView (const juce::String& version);

        /** The lettering's box. */
        juce::Rectangle<float> nameBounds() const;
        TextView& getVersionView() noexcept { return versionView; }

        juce::Point<float> idealSize() const;

        void paint (juce::Graphics&) override;
        void resized() override;

    private:
        TextView versionView;
    };

    AboutViewContainer (Binding<bool> showsAboutModal, const juce::String& version);

    /** The acknowledgement, then the maker's notices. */
    static const juce::StringArray& softwareLicenses();
    static const juce::StringArray& developerNames();

    AboutView& getView() noexcept { return view; }
    ProductView& getProductView() noexcept;

    void resized() override;

private:
    AboutView view;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutViewContainer)
};

} // namespace brellis
