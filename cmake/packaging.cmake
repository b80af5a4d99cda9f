# Installing and packaging: on Linux the program, its desktop entry, icon,
# AppStream metainfo and user's guide; on macOS a self-contained Quillex.app;
# on Windows the program with Qt beside it.
set(QUILLEX_APP_ID com.dorvane.Quillex)

install(TARGETS quillex
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    BUNDLE DESTINATION .)
install(TARGETS quillex-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${QUILLEX_HELP}" DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(APPLE OR WIN32)
    qt_generate_deploy_app_script(TARGET quillex
        OUTPUT_SCRIPT quillex_deploy
        NO_UNSUPPORTED_PLATFORM_ERROR)
    install(SCRIPT ${quillex_deploy})
else()
    configure_file(assets/linux/${QUILLEX_APP_ID}.metainfo.xml.in
        ${PROJECT_BINARY_DIR}/${QUILLEX_APP_ID}.metainfo.xml @ONLY)
    install(FILES assets/linux/${QUILLEX_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES assets/icons/quillex.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${QUILLEX_APP_ID}.svg)
    install(FILES ${PROJECT_BINARY_DIR}/${QUILLEX_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

set(CPACK_PACKAGE_NAME quillex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Dorvane Corporation")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configuration editor of the Tredlon foot switch")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.dorvane.com")
set(CPACK_PACKAGE_CONTACT "Dorvane Corporation")
set(CPACK_STRIP_FILES ON)
if(NOT APPLE AND NOT WIN32)
    set(CPACK_GENERATOR DEB TGZ)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    # Dependencies from the shared libraries the program links.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # Native on Wayland desktops; without the plugin Qt falls back to X11
    # through Xwayland.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
    set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_options.cmake)
endif()
include(CPack)
