"""The commands the kit's examples give a Windows user in their comments:
the lines after "In the Windows kit's folder", each joined with its
continuation lines (ended by ^, as cmd.exe takes them), as words."""


def kit_commands(text, comment):
    lines = [line[len(comment):].strip() for line in text.splitlines()
             if line.startswith(comment)]
    start = next(i for i, line in enumerate(lines) if line.startswith("In the Windows kit's"))
    commands, command = [], ""
    for line in lines[start + 1:]:
        if not command and not line.startswith("gaugeview "):
            break
        command += line.rstrip("^").strip() + " "
        if not line.endswith("^"):
            commands.append(command.split())
            command = ""
    return commands


def comment_of(name):
    return "//" if name.endswith(".cfg") else "#"
