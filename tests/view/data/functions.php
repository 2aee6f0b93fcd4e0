<?php
// Accounts and their totals.
namespace App;

function total(array $items): int
{
    $sum = 0;
    foreach ($items as $item) {
        $sum += $item;
    }
    return $sum;
}

function greet($name) {
    if ($name === '') {
        return 'hello';
    }
    return "hello $name";
}

if (!function_exists('helper')) {
    function helper($x) {
        return $x;
    }
}

abstract class Account
{
    private $balance = 0;

    public function deposit(int $amount): void
    {
        if ($amount <= 0) {
            throw new \InvalidArgumentException('amount');
        }
        try {
            $this->balance += $amount;
        } catch (\Exception $e) {
            echo 'failed';
        }
    }

    abstract protected function name(): string;

    public static function open(
        string $owner,
        int $start = 0
    ): self {
        return new static();
    }

    final public function &balance() {
        return $this->balance;
    }
}

$double = function ($x) {
    return 2 * $x;
};

array_map(function ($x) {
    return $x;
}, [1, 2]);

if (count($argv) > 1) {
    echo greet($argv[1]);
}

for ($i = 0; $i < 3; $i++) {
    echo total([$i]);
}

while (false) {
    break;
}
