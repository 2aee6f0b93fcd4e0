/* The opening brace ends a signature written over several rows. */
static int filter(struct task *t,
		  struct names *n,
		  struct context *ctx) {
	int h = hash(n->ino);

	for (h = 0; h < 4; h++) {
		if (match(t, ctx))
			return 1;
	}
	return 0;
}

int next(void) {
	return 2;
}
