# Copies every file under SOURCE to the same place under DRIVE, unless a file
# is already there.
file(GLOB_RECURSE samples RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(sample IN LISTS samples)
    if(NOT EXISTS ${DRIVE}/${sample})
        get_filename_component(folder ${DRIVE}/${sample} DIRECTORY)
        file(MAKE_DIRECTORY ${folder})
        file(COPY ${SOURCE}/${sample} DESTINATION ${folder})
    endif()
endforeach()
