# The translation catalogues are part of the program: every .po file of this folder is compiled
# to a .qm catalogue at build time and embedded as :/i18n/<name>.qm, together with Qt's own German
# texts for the library's dialogs and buttons. No catalogue is ever read from disk at run time.

file(GLOB VLT_PO_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.po)
set(VLT_QM_DIR ${CMAKE_BINARY_DIR}/i18n)
file(MAKE_DIRECTORY ${VLT_QM_DIR})

set(VLT_QM_FILES)
foreach(po IN LISTS VLT_PO_FILES)
    get_filename_component(catalogue ${po} NAME_WLE)
    set(qm ${VLT_QM_DIR}/${catalogue}.qm)
    add_custom_command(OUTPUT ${qm} COMMAND Qt6::lconvert -i ${po} -o ${qm} DEPENDS ${po}
                       COMMENT "Compiling catalogue ${catalogue}" VERBATIM)
    list(APPEND VLT_QM_FILES ${qm})
endforeach()

find_file(VLT_QTBASE_DE_QM qtbase_de.qm
          PATHS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}" /usr/share/qt6/translations
          NO_DEFAULT_PATH REQUIRED)
configure_file(${VLT_QTBASE_DE_QM} ${VLT_QM_DIR}/qtbase.de.qm COPYONLY)
list(APPEND VLT_QM_FILES ${VLT_QM_DIR}/qtbase.de.qm)

qt_add_resources(vlt_model vlt_i18n PREFIX /i18n BASE ${VLT_QM_DIR} FILES ${VLT_QM_FILES})
