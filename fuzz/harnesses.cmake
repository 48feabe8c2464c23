# The fuzz harnesses: fuzz/<name>.cc, corpus fuzz/corpus/<name>/. The second
# word names what the harness links: daemon (plind as assembled), plind (its
# modules without the daemon set-up), lexfetch, or base (nothing but itself).
set(FUZZ_HARNESSES
  management_request:daemon
  igd_request:daemon
  listener_stream:daemon
  arguments:daemon
  template_expand:daemon
  store_area:base
  running_store:base
  fw_version:plind
  lang_version:lexfetch
  image_header:plind
  backup_blob:plind
  base64:plind
)

# fuzz_harness_libs(KIND OUT): the libraries a harness of that kind links.
function(fuzz_harness_libs kind out)
  if(kind STREQUAL "daemon")
    set(${out} fuzz_daemon PARENT_SCOPE)
  elseif(kind STREQUAL "plind")
    set(${out} fuzz_router plind_wiring PARENT_SCOPE)
  elseif(kind STREQUAL "lexfetch")
    set(${out} fuzz_router lexfetch_core PARENT_SCOPE)
  else()
    set(${out} fuzz_router PARENT_SCOPE)
  endif()
endfunction()
