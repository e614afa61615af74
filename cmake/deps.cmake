# Libraries from Debian's packages that the engine links. Each issue that
# brings a new dependency adds it here (and its package to scripts/bootstrap).
