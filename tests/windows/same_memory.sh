# Sourced by the serial checks, which define fail.
#   same_memory WINDOWS_MEMORY LINUX_MEMORY   fails unless the Windows build's memoria.txt
#                                             holds the same bytes as the Linux build's
# The header's time stamp is the moment of the last insert, written in the system's
# own date format (Wine's locale is not this shell's), so it is masked; the rest,
# line ends and code page included, must be the same bytes.
same_memory() { # windows, linux
  masked() { sed "1s/^\(Last update in database: \)[^$'\r']*/\1TIME/" "$1"; }
  [ -f "$1" ] || fail "no memoria.txt under Wine"
  cmp <(masked "$1") <(masked "$2") || {
    diff <(masked "$2" | od -c) <(masked "$1" | od -c) >&2
    fail "memoria.txt under Wine differs from the Linux build's"
  }
}
