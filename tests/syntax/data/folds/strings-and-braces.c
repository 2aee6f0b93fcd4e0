/* Braces in strings, characters and comments count for nothing. */
void print_set(const struct set *s)
{
	printf("{");
	for (int i = 0; i < s->n; i++) {
		putchar('}');  /* } */
		printf("%d", s->v[i]); // {
	}
	printf("}\n");
}

const char *name(void)
{
	return "}";
}
