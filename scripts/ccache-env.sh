# Sourced by the build scripts. Two clones of one commit share compiler-cache
# entries: paths under the checkout are hashed relative to it, and the build
# folder is not hashed (debug information is made relative by the build).
# Harmless when ccache is absent.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true
