/* Functions with the opening brace on a row of its own. */
#include <stddef.h>

struct node
{
    struct node *next;
    int value;
};

static struct node *head;

static int count_nodes(const struct node *n);

static const char *const names[] =
{
    "zero", "one", "two",
};

int count_nodes(const struct node *n)
{
    int count = 0;
    while (n)
    {
        count++;
        n = n->next;
    }
    return count;
}

static struct node *
find_node(struct node *n, int value)
{
    for (; n; n = n->next)
    {
        if (n->value == value)
        {
            return n;
        }
    }
    return NULL;
}

static void push(struct node *n,
                 int value)
    /* the caller owns n */
{
    n->value = value;
    /* Link to the old head before replacing it; the other order would make n point to itself and
       lose the rest of the list. */
    n->next = head;
    head = n;
}

#if defined(WITH_NAMES)
const char *name_of(int i)
{
    /* names has three entries, so only 0 to 2 may reach the index below. */
    if (i < 0 || i > 2)
        return "{many}";
    return names[i];
}
#endif

/* Nodes belong to the caller, so this just forgets them and frees nothing. */
void clear(void)
{ head = NULL; }

int main(void)
{
    struct node n;
    push(&n, 1);
    return count_nodes(head) == 1 && find_node(head, 1) ? 0 : 1;
}
