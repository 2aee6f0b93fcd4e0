/* A comment after the closing brace, and one at the margin inside. */
int request(unsigned int nr, const char *id)
{
	if (nr >= MAX)
		return -1;

/* Only allow one owner at a time. */
	if (busy(nr))
		return -2;

	owner[nr] = id;
	return 0;
} /* request */

void release(unsigned int nr)
{
	owner[nr] = 0;
}
