# The about page's credits (the maker's notice and the developers) come from AUTHORS at
# the repository root. It is read when the build is configured, and a change to it
# configures the build again.
set(TOLVANE_AUTHORS_FILE "${PROJECT_SOURCE_DIR}/AUTHORS")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${TOLVANE_AUTHORS_FILE}")

if(NOT EXISTS "${TOLVANE_AUTHORS_FILE}")
    message(FATAL_ERROR "AUTHORS is missing at the repository root")
endif()

file(READ "${TOLVANE_AUTHORS_FILE}" TOLVANE_AUTHORS_TEXT)

if(TOLVANE_AUTHORS_TEXT MATCHES "\\)tolvane_authors\"")
    message(FATAL_ERROR "AUTHORS must not contain the text )tolvane_authors\"")
endif()

set(TOLVANE_GENERATED_DIR "${CMAKE_CURRENT_BINARY_DIR}/generated")
configure_file("${PROJECT_SOURCE_DIR}/cmake/AuthorsText.h.in" "${TOLVANE_GENERATED_DIR}/AuthorsText.h" @ONLY)
target_include_directories(Tolvane PRIVATE "${TOLVANE_GENERATED_DIR}")
