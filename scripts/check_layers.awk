# The layers' include rule (see CONVENTIONS.md), read by scripts/check.
#
# Input: `git grep -n` lines of #include directives, "file:line:text". Prints one line per
# include that breaks the rule and exits 1 if there was any.
#
# Arrows point down only: app -> content -> games (runner, archery) -> common -> platform.
# replay/ (recording and replaying runs) builds whole games as app/ does, and is of its layer;
# scores/ (the scores service) is a program of its own above them, as tests/ and bench/ are.
#   - No folder includes one of a higher layer, and the two games do not include each other.
#   - Game code (common/, runner/, archery/, content/) includes only platform/*.h of the
#     platform, never platform/<impl>/; the platform's headers (platform/*.h) include no
#     platform/<impl>/ either.
#   - Outside platform/<impl>/ nothing includes a library's header (SDL, GL, Bullet, SQLite,
#     JNI, emscripten, stb...): only the C++ standard library and glm, the maths vocabulary.
# tests/, bench/ and scores/ may include anything.

# The layer of a project path: platform, common, games (runner, archery), content, app.
function rank(path, top) {
    top = path
    sub(/\/.*/, "", top)
    if (top == "platform") return 1
    if (top == "common") return 2
    if (top == "runner" || top == "archery") return 3
    if (top == "content") return 4
    if (top == "app" || top == "replay") return 5
    if (top == "tests" || top == "bench" || top == "scores") return 6
    return 0
}
function topOf(path, top) {
    top = path
    sub(/\/.*/, "", top)
    return top
}
# platform/<impl>/...: a backend's internals.
function isImpl(path) { return path ~ /^platform\/[^\/]+\// }
function isGame(path, top) {
    top = topOf(path)
    return top == "common" || top == "runner" || top == "archery" || top == "content"
}
function report(what) {
    printf "  %s:%s: %s\n", file, line, what
    bad = 1
}

{
    # file:line:text (a path holds no ':' in this tree)
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2)
    line = rest; sub(/:.*/, "", line)
    text = substr(rest, length(line) + 2)
    if (text !~ /^[ \t]*#[ \t]*include[ \t]*[<"]/) next
    sub(/^[ \t]*#[ \t]*include[ \t]*/, "", text)
    quote = substr(text, 1, 1)
    target = substr(text, 2)
    sub(/[">].*/, "", target)
    if (rank(file) == 6) next
    if (isImpl(file)) {
        # A backend may include its library and every platform header; still not game code.
        if (quote == "\"" && rank(target) > 1)
            report("the platform includes \"" target "\" of a higher layer")
        next
    }

    if (quote == "<") {
        if (target !~ /^[a-z_0-9]+$/ && target !~ /^glm\//)
            report("includes the library header <" target ">: only platform/<impl>/ may; use the platform/ header that wraps it")
        next
    }

    # A quoted include: a path from the tree's root, or one beside the file.
    if (rank(target) == 0) {
        dir = file; sub(/\/[^\/]*$/, "", dir)
        target = dir "/" target
    }
    from = rank(file); to = rank(target)
    if (to > from)
        report("includes \"" target "\" of a higher layer (" topOf(file) " may include only layers below it)")
    else if (from == 3 && to == 3 && topOf(file) != topOf(target))
        report("includes \"" target "\": the two games do not include each other (share it in common/)")
    else if (isImpl(target) && (isGame(file) || topOf(file) == "platform"))
        report("includes \"" target "\", a backend's internals: include the platform/*.h header it fills")
}

END { exit bad }
