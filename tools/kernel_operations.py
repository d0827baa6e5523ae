"""The floating-point operations of the sine's kernels, read from the source.

Used by sine_bounds_proof.py.  A kernel is the code between the lines

    // proof: begin NAME
    ...
    // proof: end NAME

Its statements are split at their semicolons (blocks of if/else are looked
through; both branches are read), each right-hand side is parsed into an
expression tree, and every operation that may round is classified:

    add      a + b, a - b (floating)         one rounding
    mul      a * b (floating)                one rounding
    fma      multiply_add(a, b, c)           the product's rounding and the
                                             sum's (the unfused count; the
                                             fused paths round less)
    scale    a product by a power of two     exact (no rounding counted)
    product_error / split   exact_product_error, Dekker's and Veltkamp's
                                             steps: exact where their
                                             conditions hold
    convert  static_cast<double>(integer)    one rounding unless exact

Broadcasts (T{} + c: zero plus a constant), bit operations and integer
arithmetic are not floating operations and are not counted; a call of a
function this module does not know is an error, so that nothing new slips in
unclassified.

Each rounding also gets a class by its place in the tree: "root" (its result
is not rounded again in the statement), "nested" (it feeds another rounding)
or "horner" (inside the inner terms of a Horner step multiply_add(z, inner,
c), or that step's product): the budget weighs the classes differently.

Each statement that has a counted operation must carry a tag, in a comment on
one of its lines or on the comment lines just before it:

    // budget: LINE     its roundings are counted in the budget's LINE
    // exact: LINE      its operations are exact, by LINE's proof

Statements are found by their tokens, so a statement reformatted over
several lines reads the same.
"""
import math
import re

TOKEN = re.compile(r"""
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<preprocessor>^[ \t]*\#[^\n]*)
  | (?P<string>"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*')
  | (?P<number>0[xX][0-9a-fA-F]*\.?[0-9a-fA-F]*[pP][-+]?\d+
              |0[xX][0-9a-fA-F]+[uUlL]*
              |(?:\d+\.\d*|\.\d+|\d+)(?:[eE][-+]?\d+)?[uUlLfF]*)
  | (?P<name>[A-Za-z_]\w*)
  | (?P<operator>::|->|<<|>>|<=|>=|==|!=|&&|\|\||[-+*/%&|^~!<>=?:.,;(){}\[\]])
  | (?P<space>\s+)
""", re.X | re.S | re.M)

BEGIN = re.compile(r"//\s*proof:\s*begin\s+(\w+)")
END = re.compile(r"//\s*proof:\s*end\b")
TAG = re.compile(r"//\s*(budget|exact):\s*([\w.]+)")

# Functions whose calls round nothing (bit patterns, magnitudes, masks) or
# build exact values.
NOT_ROUNDING = {"to_bits", "from_bits", "absolute", "all_ones_if_zero", "power_of_two",
                "lane", "countl_zero"}
EXACT_PRODUCT = {"exact_product_error", "fused_product_error", "dekker_product_error"}
SPLIT = {"veltkamp_split"}
FMA = {"multiply_add"}
# Names that are integers wherever a kernel uses them.
INTEGER_NAMES = {"sine_table_rows", "shift", "top", "next", "low_bits", "past_half", "quadrant"}


class ParseError(Exception):
    pass


class Token:
    def __init__(self, kind, text, line):
        self.kind, self.text, self.line = kind, text, line

    def __repr__(self):
        return "%s@%d" % (self.text, self.line)


def tokenize(text):
    tokens, comments = [], []
    line = 1
    position = 0
    while position < len(text):
        m = TOKEN.match(text, position)
        if not m:
            raise ParseError("line %d: cannot read %r" % (line, text[position:position + 20]))
        kind = m.lastgroup
        value = m.group(kind)
        if kind == "comment":
            comments.append((line, value))
        elif kind not in ("space", "preprocessor"):
            tokens.append(Token(kind, value, line))
        line += value.count("\n")
        position = m.end()
    return tokens, comments


class Statement:
    def __init__(self, tokens, kernel):
        self.tokens = tokens
        self.kernel = kernel
        self.first = tokens[0].line
        self.last = tokens[-1].line
        self.tag = None        # (kind, line name)
        self.tree = None
        self.ops = []          # (kind, rounding classes)

    def text(self):
        return " ".join(t.text for t in self.tokens)


def kernels(text, path):
    """{kernel name: [Statement]} for every marked region of the file."""
    lines = text.split("\n")
    found = {}
    name = None
    start = None
    for number, line in enumerate(lines, 1):
        begin = BEGIN.search(line)
        if begin:
            if name:
                raise ParseError("%s:%d: region %s not ended" % (path, number, name))
            name, start = begin.group(1), number
        elif END.search(line):
            if not name:
                raise ParseError("%s:%d: end without begin" % (path, number))
            region = "\n" * (start) + "\n".join(lines[start:number - 1])
            found[name] = statements(region, name, path)
            name = None
    if name:
        raise ParseError("%s: region %s not ended" % (path, name))
    return found


def statements(region, kernel, path):
    tokens, comments = tokenize(region)
    result = []
    current = []
    depth = 0
    braces = []          # "block" or "init"
    i = 0
    while i < len(tokens):
        t = tokens[i]
        if not current and t.text == "if":
            # if [constexpr] (condition) {: the condition is read at compile
            # time; both branches are statements of the kernel.
            j = i + 1
            if tokens[j].text == "constexpr":
                j += 1
            j = skip_group(tokens, j)
            if tokens[j].text != "{":
                raise ParseError("%s:%d: if without braces" % (path, t.line))
            braces.append("block")
            i = j + 1
            continue
        if not current and t.text == "else":
            if tokens[i + 1].text == "{":
                braces.append("block")
                i += 2
                continue
            i += 1
            continue
        if not current and t.text == "}" and braces and braces[-1] == "block":
            braces.pop()
            i += 1
            continue
        current.append(t)
        if t.text in "([":
            depth += 1
        elif t.text in ")]":
            depth -= 1
        elif t.text == "{":
            braces.append("init")
        elif t.text == "}":
            braces.pop()
        elif t.text == ";" and depth == 0 and (not braces or braces[-1] == "block"):
            result.append(Statement(current[:-1], kernel))
            current = []
        i += 1
    if current:
        raise ParseError("%s: kernel %s ends inside a statement" % (path, kernel))
    attach_tags(result, comments, path)
    for s in result:
        s.tree = right_hand_side(s, path)
        s.ops = classify(s.tree, path, s)
    return result


def skip_group(tokens, j):
    """The index after the parenthesised group starting at tokens[j]."""
    if tokens[j].text != "(":
        raise ParseError("line %d: expected (" % tokens[j].line)
    depth = 0
    while True:
        if tokens[j].text == "(":
            depth += 1
        elif tokens[j].text == ")":
            depth -= 1
            if depth == 0:
                return j + 1
        j += 1


def attach_tags(found, comments, path):
    """A tag on one of a statement's lines, or on the comment lines right
    before it, belongs to that statement."""
    code_lines = set()
    for s in found:
        code_lines.update(range(s.first, s.last + 1))
    for line, text in comments:
        m = TAG.search(text)
        if not m:
            continue
        tag = (m.group(1), m.group(2))
        owner = None
        for s in found:
            if s.first <= line <= s.last:
                owner = s
                break
        if owner is None and line not in code_lines:
            later = [s for s in found if s.first > line]
            if later:
                owner = min(later, key=lambda s: s.first)
                comment_lines = {c for c, _ in comments}
                if any(n not in comment_lines for n in range(line + 1, owner.first)):
                    owner = None
        if owner is None:
            raise ParseError("%s:%d: tag %s: %s belongs to no statement" % (path, line, *tag))
        if owner.tag and owner.tag != tag:
            raise ParseError("%s:%d: two tags on one statement" % (path, line))
        owner.tag = tag


# The expression parser: precedence climbing over C++'s binary operators.
BINARY = {"*": 10, "/": 10, "%": 10, "+": 9, "-": 9, "<<": 8, ">>": 8,
          "<": 7, "<=": 7, ">": 7, ">=": 7, "==": 6, "!=": 6, "&": 5, "^": 4, "|": 3,
          "&&": 2, "||": 1}


class Parser:
    def __init__(self, tokens, path):
        self.tokens = tokens
        self.i = 0
        self.path = path

    def peek(self, k=0):
        j = self.i + k
        return self.tokens[j].text if j < len(self.tokens) else None

    def take(self, text=None):
        t = self.tokens[self.i]
        if text is not None and t.text != text:
            raise ParseError("%s:%d: expected %s, found %s" % (self.path, t.line, text, t.text))
        self.i += 1
        return t

    def expression(self, least=0):
        left = self.unary()
        while self.peek() in BINARY and BINARY[self.peek()] >= least:
            op = self.take().text
            right = self.expression(BINARY[op] + 1)
            left = ("binary", op, left, right)
        return left

    def unary(self):
        if self.peek() == "-":
            self.take()
            return ("negate", self.unary())
        if self.peek() in ("!", "~"):
            self.take()
            return ("bits", self.unary())
        return self.primary()

    def primary(self):
        t = self.take()
        if t.text == "(":
            inner = self.expression()
            self.take(")")
            return inner
        if t.text == "{":
            items = self.items("}")
            return ("list", items)
        if t.kind == "number":
            return ("number", t.text)
        if t.kind != "name":
            raise ParseError("%s:%d: unexpected %s" % (self.path, t.line, t.text))
        name = t.text
        while self.peek() == "::":
            self.take()
            name += "::" + self.take().text
        template = None
        if self.peek() == "<" and self.template_ahead():
            template = self.template_arguments()
        if self.peek() == "(":
            self.take()
            node = ("call", name.split("::")[-1], template, self.items(")"))
        elif self.peek() == "{" and self.peek(1) == "}":
            self.take()
            self.take()
            node = ("zero", name)
        else:
            node = ("name", name)
        while self.peek() in (".", "->"):
            self.take()
            member = self.take().text
            node = ("name", (node[1] if node[0] == "name" else "?") + "." + member)
        return node

    def template_ahead(self):
        depth = 0
        j = self.i
        while j < len(self.tokens):
            text = self.tokens[j].text
            if text == "<":
                depth += 1
            elif text == ">":
                depth -= 1
                if depth == 0:
                    return j + 1 < len(self.tokens) and self.tokens[j + 1].text in ("(", "{")
            elif text in (";", ")", "+", "-", "*"):
                return False
            j += 1
        return False

    def template_arguments(self):
        depth = 0
        words = []
        while True:
            text = self.take().text
            if text == "<":
                depth += 1
                if depth == 1:
                    continue
            elif text == ">":
                depth -= 1
                if depth == 0:
                    return "".join(words)
            words.append(text)

    def items(self, close):
        found = []
        while self.peek() != close:
            found.append(self.expression())
            if self.peek() == ",":
                self.take()
        self.take(close)
        return found


def right_hand_side(statement, path):
    tokens = statement.tokens
    if tokens and tokens[0].text == "return":
        tokens = tokens[1:]
    else:
        depth = 0
        for j, t in enumerate(tokens):
            if t.text in "([{":
                depth += 1
            elif t.text in ")]}":
                depth -= 1
            elif t.text == "=" and depth == 0:
                tokens = tokens[j + 1:]
                break
        else:
            # A declaration without a value, or a call on its own.
            if len(tokens) <= 3 and all(t.kind == "name" or t.text in "<>:" for t in tokens):
                return None
    parser = Parser(tokens, path)
    tree = parser.expression()
    if parser.i != len(tokens):
        raise ParseError("%s:%d: cannot read %s" % (path, statement.first, statement.text()))
    return tree


def number_value(text):
    lower = text.lower()
    if lower.startswith("0x") and "p" in lower:
        return float.fromhex(text)
    if lower.startswith("0x"):
        return int(text.rstrip("uUlL"), 16)
    text = text.rstrip("uUlLfF")
    return float(text) if any(c in text for c in ".eE") else int(text)


def is_integer(node):
    kind = node[0]
    if kind == "number":
        return isinstance(number_value(node[1]), int)
    if kind == "name":
        return node[1].split(".")[-1] in INTEGER_NAMES
    if kind == "call":
        return node[1] == "to_bits"
    if kind == "binary":
        return node[1] in ("&", "|", "^", "<<", ">>", "%") or (is_integer(node[2]) and is_integer(node[3]))
    if kind in ("negate", "bits"):
        return is_integer(node[1])
    return False


def power_of_two(node):
    """Whether the node is a constant power of two (possibly negated), as a
    literal or a broadcast T{} + c."""
    if node[0] == "negate":
        return power_of_two(node[1])
    if node[0] == "number":
        value = abs(float(number_value(node[1])))
        return value > 0 and math.frexp(value)[0] == 0.5
    if node[0] == "binary" and node[1] in "+-" and node[2][0] == "zero":
        return power_of_two(node[3])
    return False


def classify(tree, path, statement):
    """[(kind, [classes of its roundings])] for the floating operations."""
    ops = []

    def visit(node, feeds_rounding, horner):
        kind = node[0]
        cls = "horner" if horner else ("nested" if feeds_rounding else "root")
        if kind in ("number", "name", "zero"):
            return
        if kind in ("negate", "bits"):
            visit(node[1], feeds_rounding, horner)
            return
        if kind == "list":
            for item in node[1]:
                visit(item, False, horner)
            return
        if kind == "binary":
            op, left, right = node[1], node[2], node[3]
            if op in "+-" and left[0] == "zero":
                visit(right, feeds_rounding, horner)      # a broadcast: exact
                return
            if op in ("+", "-", "*") and not (is_integer(left) and is_integer(right)):
                if op == "*" and (power_of_two(left) or power_of_two(right)):
                    ops.append(("scale", []))
                    visit(left, feeds_rounding, horner)
                    visit(right, feeds_rounding, horner)
                    return
                ops.append(("add" if op in "+-" else "mul", [cls]))
                visit(left, True, horner)
                visit(right, True, horner)
                return
            if op in ("/",) and not (is_integer(left) and is_integer(right)):
                raise ParseError("%s:%d: a division in a kernel" % (path, statement.first))
            visit(left, False, horner)
            visit(right, False, horner)
            return
        if kind == "call":
            name, template, arguments = node[1], node[2], node[3]
            if name in FMA:
                a, b, c = arguments
                inner_horner = a == ("name", "z")
                exact_product = power_of_two(a) or power_of_two(b)
                product = [] if exact_product else ["horner" if (horner or inner_horner) else "nested"]
                ops.append(("fma", product + [cls]))
                visit(a, True, horner)
                visit(b, True, horner or inner_horner)
                visit(c, True, horner)
                return
            if name in EXACT_PRODUCT:
                ops.append(("product_error", []))
            elif name in SPLIT:
                ops.append(("split", []))
            elif name == "static_cast" and template == "double":
                ops.append(("convert", [cls]))
            elif name == "static_cast" or name in NOT_ROUNDING:
                pass
            else:
                raise ParseError("%s:%d: %s() in kernel %s: say in kernel_operations.py whether "
                                 "it rounds" % (path, statement.first, name, statement.kernel))
            for argument in arguments:
                visit(argument, False, horner)
            return
        raise ParseError("%s:%d: cannot classify %r" % (path, statement.first, node))

    if tree is not None:
        visit(tree, False, False)
    return ops


def summary(statements_of_line):
    """Counts of operation kinds and of roundings by class, over statements."""
    kinds, classes = {}, {}
    for s in statements_of_line:
        for kind, rounding_classes in s.ops:
            kinds[kind] = kinds.get(kind, 0) + 1
            for c in rounding_classes:
                classes[c] = classes.get(c, 0) + 1
    return kinds, classes
