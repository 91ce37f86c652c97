# Run by CPack before it packs the Windows zip (see WindowsZip.cmake): every
# file and folder staged for it dated SOURCE_DATE_EPOCH, when that is set.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND find ${CPACK_TEMPORARY_INSTALL_DIRECTORY} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
