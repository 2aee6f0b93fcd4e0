/* Conditional lines stand at the margin inside a function body. */
static void setup(struct dev *d)
{
	d->a = 1;
#ifdef CONFIG_EXTRA
	d->b = 2;
#else
	d->b = 0;
#endif
	d->c = 3;
}

#if defined(CONFIG_X)
static int x_enabled(void)
{
	return 1;
}
#endif
