# Per package kind: the .deb installs under /usr; the tarball unpacks to a
# folder of its own with bin/ and share/ inside.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
else()
    set(CPACK_PACKAGING_INSTALL_PREFIX "")
endif()
