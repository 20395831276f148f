# The user manual (docs/manual) goes with every plug-in format, where the editor looks
# for it at run time: inside the VST3 bundle (Contents/Resources/manual), inside the LV2
# bundle (manual) and beside the Standalone app (manual).
set(TOLVANE_MANUAL_SOURCE_DIR "${PROJECT_SOURCE_DIR}/docs/manual")
file(GLOB TOLVANE_MANUAL_FILES CONFIGURE_DEPENDS "${TOLVANE_MANUAL_SOURCE_DIR}/*")

function(tolvane_add_manual plugin_target destination_dir)
    if(NOT TARGET ${plugin_target})
        return()
    endif()

    set(outputs)
    foreach(file IN LISTS TOLVANE_MANUAL_FILES)
        get_filename_component(name "${file}" NAME)
        list(APPEND outputs "${destination_dir}/${name}")
    endforeach()

    add_custom_command(OUTPUT ${outputs}
        COMMAND ${CMAKE_COMMAND} -E make_directory "${destination_dir}"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TOLVANE_MANUAL_FILES} "${destination_dir}"
        DEPENDS ${TOLVANE_MANUAL_FILES}
        COMMENT "Copying the user manual for ${plugin_target}"
        VERBATIM)

    add_custom_target(${plugin_target}_Manual DEPENDS ${outputs})
    add_dependencies(${plugin_target} ${plugin_target}_Manual)
endfunction()

tolvane_add_manual(Tolvane_VST3 "${TOLVANE_ARTEFACTS_DIR}/VST3/Tolvane.vst3/Contents/Resources/manual")
tolvane_add_manual(Tolvane_LV2 "${TOLVANE_ARTEFACTS_DIR}/LV2/Tolvane.lv2/manual")
tolvane_add_manual(Tolvane_Standalone "${TOLVANE_ARTEFACTS_DIR}/Standalone/manual")
tolvane_add_manual(Tolvane_AU "${TOLVANE_ARTEFACTS_DIR}/AU/Tolvane.component/Contents/Resources/manual")
