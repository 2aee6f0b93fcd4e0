<?php
declare(strict_types=1);

/**
 * Greets every name in the list.
 */
function greet(array $names): string
{
    $out = '';
    foreach ($names as $i => $name) {
        $out .= sprintf("%d: Hello, %s!\n", $i + 1, htmlspecialchars($name));
    }
    return $out; // done
}

echo greet(['Ann', 'Bob']), PHP_EOL, null, 0x10;
