# The program's version has one source: the four numbers of project() in the top-level
# CMakeLists.txt. Programs read them from a generated header, and a program built for Windows
# also carries them in its version resource, generated here from the same numbers.

# Writes VersaoPrograma.h into the caller's binary folder and returns that folder.
function(vx520_gera_versao pasta_saida)
    set(VX520_VERSAO_MAIOR ${PROJECT_VERSION_MAJOR})
    set(VX520_VERSAO_MENOR ${PROJECT_VERSION_MINOR})
    set(VX520_VERSAO_RELEASE ${PROJECT_VERSION_PATCH})
    set(VX520_VERSAO_BUILD ${PROJECT_VERSION_TWEAK})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/VersaoPrograma.h.in
                   ${CMAKE_CURRENT_BINARY_DIR}/versao/VersaoPrograma.h @ONLY)
    set(${pasta_saida} ${CMAKE_CURRENT_BINARY_DIR}/versao PARENT_SCOPE)
endfunction()

# Gives a Windows target its version resource (nothing elsewhere); the caller's folder enables RC.
function(vx520_recurso_de_versao alvo descricao arquivo)
    if(NOT WIN32)
        return()
    endif()
    set(VX520_VERSAO_DESCRICAO "${descricao}")
    set(VX520_VERSAO_ARQUIVO "${arquivo}")
    string(REPLACE "." "," VX520_VERSAO_VIRGULAS "${PROJECT_VERSION}")
    configure_file(${PROJECT_SOURCE_DIR}/cmake/Versao.rc.in
                   ${CMAKE_CURRENT_BINARY_DIR}/${alvo}_versao.rc @ONLY)
    target_sources(${alvo} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${alvo}_versao.rc)
endfunction()
