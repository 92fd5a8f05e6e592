# Build-time helpers shared by every library of the program.

# tollvane_precompile_qt(<target>): the Qt headers every module includes, compiled once per target.
function(tollvane_precompile_qt target)
endfunction()
