"""A tree of small generated projects in folders of their own, for the rows
that measure many projects at once (the watch's idle cost, the summary page
beside --update): made once, a stamp records what it was made with."""
import concurrent.futures
import os
import subprocess


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


class ProjectTree:
    def __init__(self, path, generator, projects, folders, cols, rows, phases=lambda index: 1):
        self.path, self.generator = path, generator
        self.projects, self.folder_count, self.cols, self.rows, self.phases = projects, folders, cols, rows, phases

    def folders(self):
        width = len(str(self.folder_count - 1))
        return [os.path.join(self.path, "f%0*d" % (max(width, 2), i)) for i in range(self.folder_count)]

    def generate(self):
        stamp = os.path.join(self.path, ".stamp")
        settings = "projects=%d folders=%d cols=%d rows=%d phases=%s" % (
            self.projects, self.folder_count, self.cols, self.rows, [self.phases(i) for i in range(3)])
        if os.path.isfile(stamp) and open(stamp).read() == settings:
            return
        print("generating %d projects of %d x %d points in %d folders of %s" % (
            self.projects, self.cols, self.rows, self.folder_count, self.path), flush=True)
        folders = self.folders()
        for path in folders:
            os.makedirs(path, exist_ok=True)
        per_folder = self.projects // self.folder_count

        def make(index):
            path = os.path.join(folders[index // per_folder], "p%05d.cpr" % index)
            subprocess.run([self.generator, path, "--cols", str(self.cols), "--rows", str(self.rows), "--seed",
                            str(index + 1), "--phases", str(self.phases(index))], check=True,
                           stdout=subprocess.DEVNULL)

        with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as pool:
            list(pool.map(make, range(self.projects)))
        with open(stamp, "w") as f:
            f.write(settings)
