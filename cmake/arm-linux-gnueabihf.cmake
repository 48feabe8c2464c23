# Cross build for the router's 32-bit ARM (EABI5, hard float) board with
# Debian's arm-linux-gnueabihf toolchain; tests run under qemu-arm.
#   cmake -S . -B build/armhf -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(ROUTER_TRIPLET arm-linux-gnueabihf)
set(CMAKE_C_COMPILER ${ROUTER_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ROUTER_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${ROUTER_TRIPLET})

# GCC 12 on 32-bit targets reports a false -Wrestrict in inlined
# std::string concatenation at -O3 (GCC bug 105329); the native build still
# checks it.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")

# libevent's ARM headers and libraries, unpacked by scripts/setup-deps.sh
# (libevent-dev cannot be installed for two architectures at once).
if(DEFINED ENV{ROUTER_ARMHF_SYSROOT})
  set(ROUTER_ARMHF_SYSROOT "$ENV{ROUTER_ARMHF_SYSROOT}")
else()
  get_filename_component(ROUTER_ARMHF_SYSROOT
    "${CMAKE_CURRENT_LIST_DIR}/../build/armhf-sysroot" ABSOLUTE)
endif()
set(ROUTER_ARMHF_LIBDIR "${ROUTER_ARMHF_SYSROOT}/usr/lib/${ROUTER_TRIPLET}")
if(NOT EXISTS "${ROUTER_ARMHF_LIBDIR}/pkgconfig/libevent_core.pc")
  message(FATAL_ERROR "No ARM libevent in ${ROUTER_ARMHF_SYSROOT}: run scripts/setup-deps.sh")
endif()

# libnftables links libmnl, libnftnl and others from the same folder.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,${ROUTER_ARMHF_LIBDIR}")

# pkg-config sees only the ARM sysroot, never the host's x86 libevent.
set(ENV{PKG_CONFIG_LIBDIR} "${ROUTER_ARMHF_LIBDIR}/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${ROUTER_ARMHF_SYSROOT}")
unset(ENV{PKG_CONFIG_PATH})

# OpenSSL comes from the armhf multiarch packages (libssl-dev:armhf): the
# library from /usr/lib/${ROUTER_TRIPLET}, opensslconf.h from
# /usr/include/${ROUTER_TRIPLET}, both on the cross compiler's default paths.

# Host tools from the host; libraries and headers only from target folders.
set(CMAKE_FIND_ROOT_PATH "${ROUTER_ARMHF_SYSROOT}" /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu-arm runs the ARM test binaries: -L gives it the cross loader and libc,
# LD_LIBRARY_PATH the ARM libstdc++, libcrypto and libevent.
find_program(ROUTER_QEMU_ARM qemu-arm REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR
  ${ROUTER_QEMU_ARM}
  -L /usr/${ROUTER_TRIPLET}
  -E "LD_LIBRARY_PATH=/usr/${ROUTER_TRIPLET}/lib:${ROUTER_ARMHF_LIBDIR}:/usr/lib/${ROUTER_TRIPLET}")
