# JUCE's VST3 wrapper reads the trailing section it appends to every saved state (its
# "JUCEPrivateData") without checking the stored size against the data, and with the
# framework's unchecked tree reader. A project file with a damaged size or tree there
# crashes the host before the plug-in's own state code runs.
#
# The VST3 wrapper is therefore compiled from a copy, made here in the build tree, with
# two mends: a stored size the data cannot hold makes the state be ignored, and the
# section is read with the plug-in's bounds-checked reader.
#
# The wrapper's buffer mapping (juce_VST3Common.h) copies each input bus's channel mapping,
# a small vector, by value on every process call: two allocations on the audio thread per
# block. The copy of the wrapper includes a copy of that header that takes the mapping by
# reference, as the output side already does. Nothing else changes; if JUCE's text differs
# from what these mends expect, configuring fails.

# Rewrites a generated file only when its content changes, so configuring again does not
# rebuild the wrapper.
function(_tolvane_write_if_changed path content)
    if(EXISTS "${path}")
        file(READ "${path}" existing)
        if(existing STREQUAL content)
            return()
        endif()
    endif()
    file(WRITE "${path}" "${content}")
endfunction()

function(tolvane_guard_vst3_state_reading plugin_target)
    set(client_library juce_audio_plugin_client_VST3)
    get_target_property(client_sources ${client_library} INTERFACE_SOURCES)
    set(client_cpp "${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")
    set(wrapper_dir "${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST3")

    list(FIND client_sources "${client_cpp}" index)
    if(index EQUAL -1)
        message(FATAL_ERROR "VST3 state guard: ${client_cpp} is not among the VST3 client's sources")
    endif()

    file(READ "${wrapper_dir}/juce_VST3_Wrapper.cpp" wrapper)

    set(size_line "                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);")
    set(checked_size_line
"                // A stored size the data cannot hold: the state is damaged, and ignored.
                if (privateDataSize > size - jucePrivDataIdentifierSize - sizeof (uint64))
                    return;

${size_line}")
    set(read_line "auto privateData = ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes));")
    set(common_include_line "#include <juce_audio_processors/format_types/juce_VST3Common.h>")
    set(checked_common_include_line "#include \"juce_VST3Common_checked.h\"")
    set(checked_read_line "auto privateData = tolvaneReadStateTree (data, static_cast<size_t> (sizeInBytes));")

    foreach(expected IN ITEMS "${size_line}" "${read_line}" "${common_include_line}")
        string(FIND "${wrapper}" "${expected}" found)
        if(found EQUAL -1)
            message(FATAL_ERROR "VST3 state guard: JUCE's VST3 wrapper no longer contains\n${expected}")
        endif()
    endforeach()

    string(REPLACE "${size_line}" "${checked_size_line}" wrapper "${wrapper}")
    string(REPLACE "${read_line}" "${checked_read_line}" wrapper "${wrapper}")
    string(REPLACE "${common_include_line}" "${checked_common_include_line}" wrapper "${wrapper}")

    set(common_header "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h")
    file(READ "${common_header}" common)
    set(mapping_copy_line "            const auto mapping = map[busIndex];")
    set(mapping_reference_line "            const auto& mapping = map[busIndex];")
    string(FIND "${common}" "${mapping_copy_line}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "VST3 wrapper mends: ${common_header} no longer contains\n${mapping_copy_line}")
    endif()
    string(REPLACE "${mapping_copy_line}" "${mapping_reference_line}" common "${common}")

    set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/vst3_state_guard")
    _tolvane_write_if_changed("${out_dir}/juce_VST3_Wrapper_checked.cpp" "${wrapper}")
    _tolvane_write_if_changed("${out_dir}/juce_VST3Common_checked.h" "${common}")
    _tolvane_write_if_changed("${out_dir}/tolvane_audio_plugin_client_VST3.cpp"
"// Generated: JUCE's VST3 client, with its state reading checked (cmake/TolvaneVst3StateGuard.cmake).
namespace juce { class ValueTree; }
juce::ValueTree tolvaneReadStateTree (const void* data, unsigned long numBytes);
#include \"juce_VST3_Wrapper_checked.cpp\"
")

    list(REMOVE_AT client_sources ${index})
    list(APPEND client_sources "${out_dir}/tolvane_audio_plugin_client_VST3.cpp")
    set_target_properties(${client_library} PROPERTIES INTERFACE_SOURCES "${client_sources}")

    # The copy's relative includes resolve against the original folder.
    target_include_directories(${plugin_target} PRIVATE "${wrapper_dir}")
endfunction()
