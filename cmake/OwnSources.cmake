# Our own files build warning-free. JUCE's module sources compile inside the
# same targets, so -Werror goes on our files only. Source properties are
# per directory, so each directory that defines a target calls this.
function (ruvello_mark_own_sources)
    set_source_files_properties (${ruvelloSources} ${ARGN} PROPERTIES COMPILE_OPTIONS "-Werror")
endfunction()
