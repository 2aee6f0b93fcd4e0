# Sourced by the build scripts. Paths inside the checkout reach the compiler cache relative to
# it, and the build folder's own path stays out of its keys, so that a fresh clone elsewhere
# (as CI makes) finds what an earlier build of the same sources put there. A value the caller
# set stands.
root=${root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
