# Debian's JUCE leaves out the bundled codecs and image libraries; the system
# ones are linked instead.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TOLVANE_SYSTEM_LIBS REQUIRED IMPORTED_TARGET
    flac vorbis vorbisenc vorbisfile ogg libpng libjpeg zlib)

add_library(tolvane_system_libs INTERFACE)
target_link_libraries(tolvane_system_libs INTERFACE PkgConfig::TOLVANE_SYSTEM_LIBS)

# Settings shared by every JUCE target of the project.
add_library(tolvane_juce_settings INTERFACE)
target_compile_definitions(tolvane_juce_settings INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1)
target_link_libraries(tolvane_juce_settings INTERFACE tolvane_system_libs)
