"""N prompts through plorn.get_int: bench/prompts/run."""

import sys

import plorn

n = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
total = sum(plorn.get_int("> ") for _ in range(n))
sys.exit(0 if total else 1)
