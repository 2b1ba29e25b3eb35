# Sourced by the build scripts. Two clones of one commit share compiler-cache
# entries: paths under the checkout are hashed relative to it, and the build
# folder is not hashed (debug information is made relative by the build).
# The checkout is the folder above this file's, whoever sources it.
# Harmless when ccache is absent.
CCACHE_BASEDIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export CCACHE_BASEDIR
export CCACHE_NOHASHDIR=true
# The tests' precompiled header: ccache cannot see which of its macros or
# time stamps a file uses, so it is told they do not matter.
kelvra_sloppiness=${CCACHE_SLOPPINESS:-}
for kelvra_item in pch_defines time_macros; do
  [[ ",$kelvra_sloppiness," == *",$kelvra_item,"* ]] || kelvra_sloppiness=${kelvra_sloppiness:+$kelvra_sloppiness,}$kelvra_item
done
export CCACHE_SLOPPINESS=$kelvra_sloppiness
unset kelvra_sloppiness kelvra_item
