// tolvane-host: loads a built plug-in binary (VST3 or LV2 bundle) through JUCE's own
// plug-in hosting and drives it from the command line, the way a host would.
//
//   tolvane-host PLUGIN ACTION...
//
// Actions run in the order given:
//   --info                     name, version, format and buses
//   --params                   one line per parameter: index, name, text, label, normalised value
//   --set NAME=TEXT            set a parameter from its text (as a host's text field would)
//   --set-normalised NAME=V    set a parameter from a normalised value 0..1
//   --supports IN[:OUT]        print whether a layout is accepted (does not change it)
//   --layout IN[:OUT]          apply a layout; refused layouts are an error
//   --block N                  block size for later renders (default 512)
//   --paced                    feed the file's blocks in real time (otherwise the render
//                              runs as fast as it can, as an offline export, and tells
//                              the plug-in so)
//   --render IN.wav OUT.wav    process a WAV file in blocks on an audio thread while
//                              the message loop runs, from the first block after preparing;
//                              writes 32-bit float WAV
//   --save-state FILE          run a few silent blocks, then write the state blob to FILE
//   --load-state FILE          hand the contents of FILE to the plug-in as its state, then
//                              run a few silent blocks (LV2 reports parameters from there)
//   --wait MS                  run the message loop for MS milliseconds
//   --prepare                  prepare the plug-in and run a few silent blocks (a VST3
//                              host hands a new layout over when it prepares)
//   --allocations              print the heap allocations made inside the plug-in's processing
//                              so far, on any thread ("allocations-in-processing: N in M
//                              process calls (K on the host's side)"; "unavailable" in
//                              sanitizer builds); TOLVANE_HOST_TRACE_ALLOCATIONS=1 prints
//                              where each comes from
//   --churn N                  on a thread of its own, N times: create another instance,
//                              restore the state last loaded, apply the layout last
//                              applied, prepare, process a few blocks and destroy it,
//                              while this thread runs the message loop (hosts scanning
//                              or closing projects do this)
//   --editor ...               open, resize and close the plug-in's editor (EditorActions.h)
//   --play SIGNAL ...          keep noise, a sweep, a wide low end or silence playing in real time while later
//                              actions run; wait for a cue file (PlaybackActions.h)
//
// Layout names: mono, stereo, lcr, 5.0, 5.1, 7.0, 7.1, 7.1.4, discreteN, disabled.

#include "AllocationCounter.h"
#include "EditorActions.h"
#include "PlaybackActions.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

extern "C"
{
#include <lilv/lilv.h>
}

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>

namespace
{

class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail (const juce::String& message)
{
    throw std::runtime_error (message.toStdString());
}

std::optional<juce::AudioChannelSet> channelSetFromName (const juce::String& name)
{
    const auto lower = name.toLowerCase();

    if (lower == "disabled") return juce::AudioChannelSet::disabled();
    if (lower == "mono") return juce::AudioChannelSet::mono();
    if (lower == "stereo") return juce::AudioChannelSet::stereo();
    if (lower == "lcr") return juce::AudioChannelSet::createLCR();
    if (lower == "5.0") return juce::AudioChannelSet::create5point0();
    if (lower == "5.1") return juce::AudioChannelSet::create5point1();
    if (lower == "7.0") return juce::AudioChannelSet::create7point0();
    if (lower == "7.1") return juce::AudioChannelSet::create7point1();
    if (lower == "7.1.4") return juce::AudioChannelSet::create7point1point4();

    if (lower.startsWith ("discrete"))
    {
        const auto count = lower.fromFirstOccurrenceOf ("discrete", false, false).getIntValue();

        if (count > 0)
            return juce::AudioChannelSet::discreteChannels (count);
    }

    return std::nullopt;
}

juce::AudioProcessor::BusesLayout layoutFromSpec (const juce::String& spec)
{
    const auto inName = spec.upToFirstOccurrenceOf (":", false, false);
    const auto outName = spec.contains (":") ? spec.fromFirstOccurrenceOf (":", false, false) : inName;

    const auto in = channelSetFromName (inName);
    const auto out = channelSetFromName (outName);

    if (! in || ! out)
        throw UsageError ("unknown layout: " + spec.toStdString());

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (*in);
    layout.outputBuses.add (*out);
    return layout;
}

class Host
{
public:
    explicit Host (const juce::File& pluginFile)
    {
        const auto isLv2 = pluginFile.getFileExtension().equalsIgnoreCase (".lv2");
        const auto isVst3 = pluginFile.getFileExtension().equalsIgnoreCase (".vst3");
        AllocationCounter::setPluginFolder (pluginFile.getFullPathName().toRawUTF8());

        if (! pluginFile.exists())
            fail ("no such plug-in: " + pluginFile.getFullPathName());

        juce::OwnedArray<juce::PluginDescription> found;

        if (isVst3)
        {
            format = std::make_unique<juce::VST3PluginFormat>();
            format->findAllTypesForFile (found, pluginFile.getFullPathName());
        }
        else if (isLv2)
        {
            // The plug-in is the one this bundle's manifest declares, found by its URI:
            // JUCE's LV2 hosting names plug-ins by URI and sees every bundle installed
            // on the machine, not just this one.
            const auto uri = pluginUriDeclaredBy (pluginFile);

            // Keep the user's installed bundles (~/.lv2) out of the scan, and refuse
            // when a system-wide bundle declares the same URI: the host would load that
            // one in place of the bundle asked for.
            const auto realHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
            const auto isolatedHome = juce::File::createTempFile ("tolvane-host-home");
            isolatedHome.createDirectory();
            setenv ("HOME", isolatedHome.getFullPathName().toRawUTF8(), 1);
            format = std::make_unique<juce::LV2PluginFormat>();
            juce::StringArray scannedFolders;

            for (int i = 0; i < format->getDefaultLocationsToSearch().getNumPaths(); ++i)
                scannedFolders.add (format->getDefaultLocationsToSearch()[i].getFullPathName()); // "~" expands here

            setenv ("HOME", realHome.toRawUTF8(), 1);
            isolatedHome.deleteRecursively();

            if (const auto other = otherBundleDeclaring (uri, scannedFolders, pluginFile); other != juce::File())
                fail ("another bundle with the URI " + uri + " is installed at " + other.getFullPathName()
                      + " and would be loaded in place of " + pluginFile.getFullPathName());

            format->searchPathsForPlugins (juce::FileSearchPath (pluginFile.getParentDirectory().getFullPathName()),
                                           false, false);
            format->findAllTypesForFile (found, uri);

            for (int i = found.size(); --i >= 0;)
                if (found[i]->fileOrIdentifier != uri)
                    found.remove (i);
        }
        else
        {
            fail ("not a .vst3 or .lv2 bundle: " + pluginFile.getFullPathName());
        }

        if (found.isEmpty())
            fail ("no plug-in found in " + pluginFile.getFullPathName());

        description = *found.getFirst();

        juce::String error;
        instance = format->createInstanceFromDescription (description, sampleRate, blockSize, error);

        if (instance == nullptr)
            fail ("could not load " + pluginFile.getFullPathName() + ": " + error);
    }

    ~Host()
    {
        if (instance != nullptr)
            instance->releaseResources();

        instance.reset();
    }

    void printInfo() const
    {
        std::cout << "name: " << instance->getName() << "\n"
                  << "version: " << description.version << "\n"
                  << "format: " << description.pluginFormatName << "\n"
                  << "identifier: " << description.fileOrIdentifier << "\n"
                  << "inputs: " << instance->getMainBusNumInputChannels() << "\n"
                  << "outputs: " << instance->getMainBusNumOutputChannels() << "\n"
                  << "latency: " << instance->getLatencySamples() << "\n"
                  << "tail: " << instance->getTailLengthSeconds() << "\n"
                  << "accepts-midi: " << (instance->acceptsMidi() ? "yes" : "no") << "\n"
                  << "produces-midi: " << (instance->producesMidi() ? "yes" : "no") << "\n"
                  << "programs: " << instance->getNumPrograms() << "\n";
    }

    void printParameters() const
    {
        const auto& parameters = instance->getParameters();

        for (int i = 0; i < parameters.size(); ++i)
        {
            auto* parameter = parameters[i];
            std::cout << "param\t" << i << "\t" << parameter->getName (256) << "\t"
                      << parameter->getCurrentValueAsText() << "\t" << parameter->getLabel() << "\t"
                      << juce::String (parameter->getValue(), 6) << "\t"
                      << parameter->getNumSteps() << "\n";
        }
    }

    juce::AudioProcessorParameter& parameterNamed (const juce::String& name) const
    {
        for (auto* parameter : instance->getParameters())
            if (parameter->getName (256) == name)
                return *parameter;

        fail ("no parameter named " + name);
    }

    void setParameterFromText (const juce::String& assignment)
    {
        auto& parameter = parameterNamed (assignment.upToFirstOccurrenceOf ("=", false, false));
        const auto text = assignment.fromFirstOccurrenceOf ("=", false, false);
        setParameter (parameter, parameter.getValueForText (text));
    }

    void setParameterNormalised (const juce::String& assignment)
    {
        auto& parameter = parameterNamed (assignment.upToFirstOccurrenceOf ("=", false, false));
        setParameter (parameter, assignment.fromFirstOccurrenceOf ("=", false, false).getFloatValue());
    }

    bool supports (const juce::String& spec) const
    {
        return instance->checkBusesLayoutSupported (layoutFromSpec (spec));
    }

    void applyLayout (const juce::String& spec)
    {
        // As hosts do, the plug-in is stopped before its buses change (a VST3 plug-in that
        // is active refuses a new arrangement); the next action that plays prepares it again.
        instance->releaseResources();

        if (! instance->setBusesLayout (layoutFromSpec (spec)))
            fail ("layout refused: " + spec);
    }

    void setBlockSize (int newBlockSize)
    {
        if (newBlockSize <= 0)
            throw UsageError ("block size must be positive");

        blockSize = newBlockSize;
    }

    void render (const juce::File& inputFile, const juce::File& outputFile)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();

        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (inputFile));

        if (reader == nullptr)
            fail ("cannot read " + inputFile.getFullPathName());

        const auto numChannels = static_cast<int> (reader->numChannels);
        const auto numSamples = static_cast<int> (reader->lengthInSamples);

        if (numChannels != instance->getMainBusNumInputChannels()
            || numChannels != instance->getMainBusNumOutputChannels())
            fail ("the file has " + juce::String (numChannels) + " channels but the plug-in's layout has "
                  + juce::String (instance->getMainBusNumInputChannels()));

        juce::AudioBuffer<float> audio (numChannels, numSamples);
        reader->read (&audio, 0, numSamples, 0, true, true);
        sampleRate = reader->sampleRate;

        // Blocks run on their own thread, as a host's audio thread would, while this
        // thread keeps the message loop going. The file starts right after preparing,
        // as an export does.
        instance->setNonRealtime (! realTimePacing);
        instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
        instance->prepareToPlay (sampleRate, blockSize);

        std::atomic<bool> done { false };
        std::thread audioThread ([&]
        {
            juce::AudioBuffer<float> block (numChannels, blockSize);
            juce::MidiBuffer midi;

            for (int start = 0; start < numSamples; start += blockSize)
            {
                const auto length = juce::jmin (blockSize, numSamples - start);
                block.setSize (numChannels, length, false, false, true);

                for (int channel = 0; channel < numChannels; ++channel)
                    block.copyFrom (channel, 0, audio, channel, start, length);

                {
                    const AllocationCounter::ScopedProcessing counting;
                    instance->processBlock (block, midi);
                }

                for (int channel = 0; channel < numChannels; ++channel)
                    audio.copyFrom (channel, start, block, channel, 0, length);

                // Pace the blocks a little so message-thread work (renewals) can
                // interleave with processing as it would in real time.
                if (realTimePacing)
                    std::this_thread::sleep_for (std::chrono::microseconds (
                        static_cast<int> (1.0e6 * length / sampleRate)));
            }

            done = true;
        });

        while (! done)
            pumpMessages (1);

        audioThread.join();

        outputFile.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (outputFile), sampleRate,
                                 static_cast<unsigned int> (numChannels), 32, {}, 0));

        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (audio, 0, numSamples))
            fail ("cannot write " + outputFile.getFullPathName());
    }

    void saveState (const juce::File& file)
    {
        // An LV2 host passes parameter changes to the plug-in with the next block.
        processSilence();

        juce::MemoryBlock blob;
        instance->getStateInformation (blob);

        if (! file.replaceWithData (blob.getData(), blob.getSize()))
            fail ("cannot write " + file.getFullPathName());

        std::cout << "state-bytes: " << blob.getSize() << "\n";
    }

    void loadState (const juce::File& file)
    {
        juce::MemoryBlock blob;

        if (! file.loadFileAsData (blob))
            fail ("cannot read " + file.getFullPathName());

        instance->setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
        pumpMessages (300); // the plug-in restores part of its state on its message thread
        processSilence();
        lastLoadedState = blob;
    }

    void churn (int cycles)
    {
        if (cycles <= 0)
            throw UsageError ("--churn needs a positive count");

        std::atomic<bool> done { false };
        std::string failure;
        const auto layout = instance->getBusesLayout();

        std::thread hostThread ([&]
        {
            juce::Random random (7);

            for (int cycle = 0; cycle < cycles && failure.empty(); ++cycle)
            {
                // The framework makes the instance on this process's message thread.
                juce::String error;
                auto other = format->createInstanceFromDescription (description, sampleRate, blockSize, error);

                if (other == nullptr)
                {
                    failure = ("could not create instance " + juce::String (cycle) + ": " + error).toStdString();
                    break;
                }

                // The framework's hosting layer posts work of its own to this process's
                // message thread that reads the hosted instance (its LV2 host replaces that
                // instance when preparing, and after each restore updates its UI mirror
                // from there); it is not safe against the instance being prepared or
                // destroyed on another thread at the same time. So this thread holds this
                // process's message thread still while it restores, prepares and destroys.
                // The plug-in's own message thread is not held: the work the plug-in posts
                // there meets the instance's destruction as in any host.
                {
                    const juce::MessageManagerLock hostMessageThread;

                    if (! lastLoadedState.isEmpty())
                        other->setStateInformation (lastLoadedState.getData(), static_cast<int> (lastLoadedState.getSize()));

                    other->setBusesLayout (layout);
                    other->setRateAndBufferSizeDetails (sampleRate, blockSize);
                    other->prepareToPlay (sampleRate, blockSize);
                }

                const auto numChannels = juce::jmax (other->getTotalNumInputChannels(), other->getTotalNumOutputChannels());
                juce::AudioBuffer<float> block (numChannels, blockSize);
                juce::MidiBuffer midi;

                for (int i = 0; i < cycle % 4; ++i)
                {
                    for (int channel = 0; channel < numChannels; ++channel)
                        for (int n = 0; n < blockSize; ++n)
                            block.setSample (channel, n, random.nextFloat() - 0.5f);

                    other->processBlock (block, midi);
                }

                if (cycle % 3 == 0)
                    std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (2000)));

                const juce::MessageManagerLock hostMessageThread;
                other->releaseResources();
                other.reset();
            }

            done = true;
        });

        while (! done)
            pumpMessages (1);

        hostThread.join();

        if (! failure.empty())
            fail (failure);

        std::cout << "churned: " << cycles << "\n";
    }

    /** Runs a few blocks of silence. An LV2 plug-in reports parameter changes from its
        audio callback, so a restored state reaches the host's view only this way. */
    void processSilence()
    {
        const auto numChannels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
        juce::AudioBuffer<float> block (numChannels, blockSize);
        juce::MidiBuffer midi;

        instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
        instance->prepareToPlay (sampleRate, blockSize);

        for (int i = 0; i < 4; ++i)
        {
            block.clear();
            const AllocationCounter::ScopedProcessing counting;
            instance->processBlock (block, midi);
            pumpMessages (10);
        }
    }

    juce::AudioPluginInstance& plugin() { return *instance; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getBlockSize() const noexcept { return blockSize; }

    void setRealTimePacing (bool shouldPace) { realTimePacing = shouldPace; }

    static void pumpMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

private:
    /** The URI of the one plug-in that the bundle's manifest.ttl declares, read with
        lilv on its own, as the bundle alone. */
    static juce::String pluginUriDeclaredBy (const juce::File& bundle)
    {
        if (! bundle.getChildFile ("manifest.ttl").existsAsFile())
            fail ("no manifest.ttl in " + bundle.getFullPathName());

        std::unique_ptr<LilvWorld, decltype (&lilv_world_free)> world (lilv_world_new(), lilv_world_free);
        const auto bundlePath = juce::File::addTrailingSeparator (bundle.getFullPathName());
        std::unique_ptr<LilvNode, decltype (&lilv_node_free)> bundleUri (
            lilv_new_file_uri (world.get(), nullptr, bundlePath.toRawUTF8()), lilv_node_free);
        lilv_world_load_bundle (world.get(), bundleUri.get());

        juce::StringArray uris;
        const auto* plugins = lilv_world_get_all_plugins (world.get());

        LILV_FOREACH (plugins, i, plugins)
            uris.add (juce::String::fromUTF8 (lilv_node_as_uri (lilv_plugin_get_uri (lilv_plugins_get (plugins, i)))));

        if (uris.isEmpty())
            fail ("the manifest of " + bundle.getFullPathName() + " declares no plug-in");

        if (uris.size() > 1)
            fail ("the manifest of " + bundle.getFullPathName() + " declares " + juce::String (uris.size())
                  + " plug-ins; this host loads bundles of one");

        return uris[0];
    }

    /** A bundle other than `bundle` in the folders given that declares a plug-in with
        this URI, or none. */
    static juce::File otherBundleDeclaring (const juce::String& uri, const juce::StringArray& folders,
                                            const juce::File& bundle)
    {
        std::unique_ptr<LilvWorld, decltype (&lilv_world_free)> world (lilv_world_new(), lilv_world_free);
        const auto joined = folders.joinIntoString (":");
        std::unique_ptr<LilvNode, decltype (&lilv_node_free)> path (lilv_new_string (world.get(), joined.toRawUTF8()),
                                                                    lilv_node_free);
        lilv_world_set_option (world.get(), LILV_OPTION_LV2_PATH, path.get());
        lilv_world_load_all (world.get());

        std::unique_ptr<LilvNode, decltype (&lilv_node_free)> uriNode (lilv_new_uri (world.get(), uri.toRawUTF8()),
                                                                       lilv_node_free);
        const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world.get()), uriNode.get());

        if (plugin == nullptr)
            return {};

        auto* path8 = lilv_file_uri_parse (lilv_node_as_uri (lilv_plugin_get_bundle_uri (plugin)), nullptr);
        const juce::File other (juce::String::fromUTF8 (path8));
        lilv_free (path8);

        std::error_code error;
        const auto same = std::filesystem::equivalent (other.getFullPathName().toStdString(),
                                                       bundle.getFullPathName().toStdString(), error);
        return same ? juce::File() : other;
    }

    void setParameter (juce::AudioProcessorParameter& parameter, float normalised)
    {
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (normalised);
        parameter.endChangeGesture();
        pumpMessages (20);
    }

    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    double sampleRate = 48000.0;
    int blockSize = 512;
    bool realTimePacing = false;
    juce::MemoryBlock lastLoadedState;
};

void printAllocations()
{
    if (! AllocationCounter::isAvailable())
    {
        std::cout << "allocations-in-processing: unavailable\n";
        return;
    }

    std::cout << "allocations-in-processing: " << AllocationCounter::allocationsInProcessing()
              << " in " << AllocationCounter::processCalls() << " process calls ("
              << AllocationCounter::hostAllocationsInProcessing() << " on the host's side)\n";
}

int run (const juce::StringArray& args)
{
    if (args.size() < 1 || args[0] == "--help" || args[0] == "-h")
    {
        std::cout << "usage: tolvane-host PLUGIN [--info] [--params] [--set NAME=TEXT] "
                     "[--set-normalised NAME=V] [--supports IN[:OUT]] [--layout IN[:OUT]] [--block N] "
                     "[--paced] [--render IN.wav OUT.wav] [--save-state FILE] [--load-state FILE] [--wait MS] "
                     "[--prepare] [--latency] [--wait-for-latency N] [--allocations] [--churn N] [--editor ...] [--play noise|sweep|wide|silence] [--play-stop] "
                     "[--wait-for-file PATH]\n";
        return args.size() < 1 ? 2 : 0;
    }

    Host host (juce::File::getCurrentWorkingDirectory().getChildFile (args[0]));
    EditorActions editorActions;
    PlaybackActions playbackActions; // stops before the editor closes

    auto argument = [&args] (int& index) -> juce::String
    {
        if (index + 1 >= args.size())
            throw UsageError ("missing value after " + args[index].toStdString());

        return args[++index];
    };

    auto fileArgument = [&argument] (int& index)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (argument (index));
    };

    for (int i = 1; i < args.size(); ++i)
    {
        const auto& action = args[i];

        if (action == "--info") host.printInfo();
        else if (action == "--params") host.printParameters();
        else if (action == "--set") host.setParameterFromText (argument (i));
        else if (action == "--set-normalised") host.setParameterNormalised (argument (i));
        else if (action == "--supports")
        {
            const auto spec = argument (i);
            std::cout << "layout " << spec << ": " << (host.supports (spec) ? "supported" : "refused") << "\n";
        }
        else if (action == "--layout") host.applyLayout (argument (i));
        else if (action == "--block") host.setBlockSize (argument (i).getIntValue());
        else if (action == "--paced") host.setRealTimePacing (true);
        else if (action == "--render")
        {
            const auto input = fileArgument (i);
            const auto output = fileArgument (i);
            host.render (input, output);
        }
        else if (action == "--save-state") host.saveState (fileArgument (i));
        else if (action == "--load-state") host.loadState (fileArgument (i));
        else if (action == "--wait") Host::pumpMessages (argument (i).getIntValue());
        else if (action == "--prepare") host.processSilence();
        else if (action == "--allocations") printAllocations();
        else if (action == "--latency") std::cout << "latency: " << host.plugin().getLatencySamples() << "\n";
        else if (action == "--wait-for-latency")
        {
            // Runs the message loop until the plug-in reports this latency (a renewal that
            // changes it ends on the message thread); prints it then.
            const auto wanted = argument (i).getIntValue();

            while (host.plugin().getLatencySamples() != wanted)
                Host::pumpMessages (5);

            std::cout << "latency: " << wanted << "\n";
        }
        else if (action == "--churn") host.churn (argument (i).getIntValue());
        else if (editorActions.handle (action, [&] { return argument (i); }, host.plugin())) {}
        else if (playbackActions.handle (action, [&] { return argument (i); }, host.plugin(), host.getSampleRate(), host.getBlockSize())) {}
        else throw UsageError ("unknown action: " + action.toStdString());
    }

    std::cout.flush();
    return 0;
}

} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    try
    {
        return run (args);
    }
    catch (const UsageError& e)
    {
        std::cerr << "tolvane-host: " << e.what() << "\n";
        return 2;
    }
    catch (const std::exception& e)
    {
        std::cerr << "tolvane-host: " << e.what() << "\n";
        return 1;
    }
}
