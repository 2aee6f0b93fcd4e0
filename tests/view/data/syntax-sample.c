/* Ring bufer of samples, kept
 * as a power of two. */
#include <stdint.h>

#define RING_SIZE 0x100 // slots
#define RING_MASK (RING_SIZE - 1)

static const char *kName = "ring \"buffer\"";

int ring_push(struct ring *r, int32_t value)
{
    if ((r->head - r->tail) >= RING_SIZE) {
        return -1; /* full */
    }
    r->slots[r->head & RING_MASK] = value * 12;
    r->head += 1;
    return (int)(r->head % 3.5e2);
}
