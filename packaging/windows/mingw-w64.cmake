# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (POSIX threads: std::thread and Qt
# need them). The libraries built for Windows live in TANVEL_WINDOWS_PREFIX (given with -D or in the
# environment; packaging/windows/dependencies.sh fills it); programs (moc, rcc, chmcmd) come from
# this machine. Test programs run through wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(TANVEL_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER /usr/bin/${TANVEL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/${TANVEL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER /usr/bin/${TANVEL_MINGW}-windres)
set(CMAKE_AR /usr/bin/${TANVEL_MINGW}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${TANVEL_MINGW}-ranlib CACHE FILEPATH "")

if(NOT TANVEL_WINDOWS_PREFIX)
  set(TANVEL_WINDOWS_PREFIX $ENV{TANVEL_WINDOWS_PREFIX})
endif()
# try_compile projects read this file again; they get the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TANVEL_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${TANVEL_MINGW} ${TANVEL_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/wine)

# pkg-config sees only the Windows libraries.
set(ENV{PKG_CONFIG_LIBDIR} ${TANVEL_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
