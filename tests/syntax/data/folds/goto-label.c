/* A label at the margin inside a function is no end of it. */
static int take(struct lock *l, int n)
{
	int err = 0;

	lock(l);
	if (n < 0) {
		err = -1;
		goto err_unlock;
	}
	count += n;
out:
	return err;

err_unlock:
	unlock(l);
	goto out;
}

int after(void)
{
	return 1;
}
