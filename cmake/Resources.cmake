# Everything compiled into both deliverables as binary data: the images in
# resources/ and the faces that serve the program's typeface on every machine.
set (ruvelloFontDir "/usr/share/fonts/truetype")

set (ruvelloFontFiles
    "${ruvelloFontDir}/open-sans/OpenSans-Regular.ttf"
    "${ruvelloFontDir}/open-sans/OpenSans-Semibold.ttf"
    "${ruvelloFontDir}/open-sans/OpenSans-Bold.ttf"
    "${ruvelloFontDir}/dejavu/DejaVuSans.ttf")

foreach (fontFile IN LISTS ruvelloFontFiles)
    if (NOT EXISTS "${fontFile}")
        message (FATAL_ERROR "Missing ${fontFile}: install fonts-open-sans and fonts-dejavu-core")
    endif()
endforeach()

file (GLOB ruvelloImageFiles CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/resources/*.png")

juce_add_binary_data (RuvelloResources
    HEADER_NAME RuvelloResources.h
    NAMESPACE RuvelloResources
    SOURCES ${ruvelloImageFiles} ${ruvelloFontFiles})

# The VST3 module is a shared object.
set_target_properties (RuvelloResources PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
