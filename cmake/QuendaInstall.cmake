# What `cmake --install` puts in a prefix: libQuendaCore.so, its plug-ins where the installed library
# finds them (<libdir>/quenda), the public C headers, a pkg-config file and a CMake package.
include(GNUInstallDirs)
if(NOT TARGET QuendaCore)
  return()
endif()

# Installed libraries find their own dependencies beside themselves and one level up.
set(_origin "$ORIGIN;$ORIGIN/..;$ORIGIN/../..")
install(TARGETS QuendaCore LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
foreach(_plugin fictor_plugin pxs_plugin harlenp3_plugin corvel_plugin)
  if(TARGET ${_plugin})
    set_target_properties(${_plugin} PROPERTIES INSTALL_RPATH "${_origin}")
    install(TARGETS ${_plugin} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/quenda)
  endif()
endforeach()
# The device libraries the plug-ins link, one level above them.
foreach(_device API_HarlenP3 API_TriECU API_Corvel)
  if(TARGET ${_device})
    set_target_properties(${_device} PROPERTIES INSTALL_RPATH "${_origin}")
    install(TARGETS ${_device} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  endif()
endforeach()
if(TARGET QDSimu)
  set_target_properties(QDSimu PROPERTIES INSTALL_RPATH "${_origin}")
  install(TARGETS QDSimu LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/quenda/Simu)
endif()
# The arm plug-in for Quenda arms beside the simulator's, and the Torvik drivers it loads from the
# plug-in folder, which its settings file names (absolute, as the plug-in requires).
if(TARGET QDQuendaArm)
  # Their run path is set at the link already: they depend on system libraries only (the driver is
  # loaded by its path), so the build has none for the installation to rewrite.
  set_target_properties(QuendaArm2 QuendaArm QDQuendaArm PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
  foreach(_driver QuendaArm2 QuendaArm)
    install(TARGETS ${_driver} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/quenda COMPONENT torvik)
  endforeach()
  install(TARGETS QDQuendaArm LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/quenda/QuendaArm COMPONENT torvik)
  install(CODE "set(_folder \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/quenda\")
    file(WRITE \"\$ENV{DESTDIR}\${_folder}/QuendaArm/QDQuendaArm.ini\"
      \"[QUENDAARM.DLL]\\nFILENAME=QuendaArm2.so\\nSPAREFILENAME=QuendaArmADK.so\\nBASEDIR=\${_folder}\\nSUBDIR=\\n\")"
    COMPONENT torvik)
endif()
# The Torvik arm program: our libraries are linked in, so it needs system libraries only.
if(TARGET TorvikWIZARD)
  install(TARGETS TorvikWIZARD RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT torvik)
endif()
install(FILES core/include/quenda_core.h core/include/quenda_codes.h core/include/quenda_host.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quenda)

configure_file(cmake/quenda-core.pc.in ${CMAKE_BINARY_DIR}/quenda-core.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/quenda-core.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
# The package's folder is <libdir>/cmake/QuendaCore: the prefix is three folders up.
set(QUENDA_PREFIX_FROM_PACKAGE "../../..")
configure_file(cmake/QuendaCoreConfig.cmake.in ${CMAKE_BINARY_DIR}/QuendaCoreConfig.cmake @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/QuendaCoreConfig.cmake DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/QuendaCore)
