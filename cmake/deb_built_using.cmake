# Run by CPack after it has made the .deb: adds the Built-Using field
# (CPACK_DEBIAN_PACKAGE_BUILT_USING) to its control file and packs it again.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(tree ${deb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb -R ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(READ ${tree}/DEBIAN/control control)
  string(REGEX REPLACE "(^|\n)(Package: [^\n]*\n)" "\\1\\2Built-Using: ${CPACK_DEBIAN_PACKAGE_BUILT_USING}\n"
         control "${control}")
  if(NOT control MATCHES "\nBuilt-Using: ")
    message(FATAL_ERROR "${deb}: no Package field to put Built-Using after")
  endif()
  file(WRITE ${tree}/DEBIAN/control "${control}")
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b ${tree} ${deb}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
